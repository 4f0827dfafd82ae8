// Prints how long each evaluation table builder takes at start-up.
#include <chrono>
#include <cstdio>

#include "eval/king_shelter.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/piece_square.h"

namespace {

// Reports the shortest of the runs and not their mean, because interruptions by the system can
// only lengthen a run.
template <typename F>
double best_milliseconds(F build, int runs) {
    // Far above any real duration, so the first run replaces it; with runs at 0 it would come back
    // unchanged.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        build();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

}  // namespace

int main() {
    constexpr int RUNS = 20;
    const double shelter = best_milliseconds(init_king_shelter, RUNS);
    const double material = best_milliseconds(init_material_table, RUNS);
    const double pst = best_milliseconds(init_piece_square_tables, RUNS);
    const double kpk = best_milliseconds(init_kpk_bitbases, RUNS);
    std::printf("king shelter      %8.3f ms\n", shelter);
    std::printf("material table    %8.3f ms\n", material);
    std::printf("piece-square      %8.3f ms\n", pst);
    std::printf("kpk bitbases      %8.3f ms\n", kpk);
    // The total adds four separate minima, which may come from different rounds, so it is a lower
    // figure than one measured pass would usually give.
    std::printf("total             %8.3f ms (best of %d runs each)\n",
                shelter + material + pst + kpk, RUNS);
    return 0;
}

// Evaluation speed: evaluates a fixed set of positions many times and prints
// evaluations per second for the complete evaluation (with its pawn entry
// found, and with the pawn entry refilled every time) and for cache hits.
//
// Usage: eval_bench [rounds]   (default 20000 rounds over the set)
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "board/setup.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/piece_square.h"
#include "tools/bench_positions.h"
#include "uci/startup.h"

namespace {


enum Mode { COMPLETE, COMPLETE_PAWNS_REFILLED, CACHE_HIT };

double evaluations_per_second(Mode mode, int rounds, int64_t& checksum) {
    double seconds = 0;
    int64_t count = 0;
    for (int p = 0; p < BENCH_POSITION_COUNT; ++p) {
        parse_fen(BENCH_POSITIONS[p]);
        PlyState* st = current_ply;
        uint64_t& cache_entry = eval_cache[st->key & (EVAL_CACHE_SIZE - 1)];
        PawnEntry& pawn_entry = pawn_hash_entry(st->pawn_key);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            if (mode != CACHE_HIT) cache_entry = 0;
            if (mode == COMPLETE_PAWNS_REFILLED) pawn_entry.key = 0;
            evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
            checksum += st->eval;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        count += rounds;
    }
    return double(count) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: eval_bench [rounds]\n");
        return 1;
    }
    pawn_hash_alloc();
    build_tables();
    eval_cache_clear();

    int64_t checksum = 0;
    const double complete = evaluations_per_second(COMPLETE, rounds, checksum);
    const double refilled = evaluations_per_second(COMPLETE_PAWNS_REFILLED, rounds, checksum);
    const double cached = evaluations_per_second(CACHE_HIT, rounds, checksum);
    std::printf("positions %d, rounds %d, checksum %" PRId64 "\n", BENCH_POSITION_COUNT, rounds, checksum);
    std::printf("complete evaluation, pawn entry found: %.0f evaluations per second\n", complete);
    std::printf("complete evaluation, pawn entry refilled: %.0f evaluations per second\n", refilled);
    std::printf("cache hit: %.0f evaluations per second\n", cached);
    return 0;
}

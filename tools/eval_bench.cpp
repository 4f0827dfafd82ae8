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
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/king_shelter.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/piece_square.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkb1r/ppp2ppp/4pn2/8/3pP3/P7/NPPP1PPP/R1BQKBNR w KQkq - 2 5",
    "2r2rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/2R2RK1 b - - 4 18",
    "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 w - - 3 41",
    "6k1/5p2/6p1/8/3B4/5PK1/6P1/8 b - - 0 50",
    "8/8/4k3/8/2N5/8/3BK3/8 w - - 0 60",
    "8/3k4/8/2PP4/8/5K2/8/8 w - - 0 45",
};
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

enum Mode { COMPLETE, COMPLETE_PAWNS_REFILLED, CACHE_HIT };

double evaluations_per_second(Mode mode, int rounds, int64_t& checksum) {
    double seconds = 0;
    int64_t count = 0;
    for (int p = 0; p < POSITION_COUNT; ++p) {
        parse_fen(POSITIONS[p]);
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
    init_bitboard_tables();
    init_king_shelter();
    init_material_table();
    init_piece_square_tables();
    eval_cache_clear();

    int64_t checksum = 0;
    const double complete = evaluations_per_second(COMPLETE, rounds, checksum);
    const double refilled = evaluations_per_second(COMPLETE_PAWNS_REFILLED, rounds, checksum);
    const double cached = evaluations_per_second(CACHE_HIT, rounds, checksum);
    std::printf("positions %d, rounds %d, checksum %" PRId64 "\n", POSITION_COUNT, rounds, checksum);
    std::printf("complete evaluation, pawn entry found: %.0f evaluations per second\n", complete);
    std::printf("complete evaluation, pawn entry refilled: %.0f evaluations per second\n", refilled);
    std::printf("cache hit: %.0f evaluations per second\n", cached);
    return 0;
}

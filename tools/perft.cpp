// Counts the leaves of the legal-move tree of a position.
//   perft FEN DEPTH           total leaves and leaves per second
//   perft divide FEN DEPTH    leaves below each legal move, then the total
//   perft epd FILE [MAX]      every position and depth of an EPD file whose
//                             count is at most MAX (default 10^8), each also
//                             with colours exchanged; exits 1 on a mismatch
//                             (the reference counts: tests/data/perft.epd)
#include <sys/time.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "board/setup.h"
#include "board/state.h"
#include "tools/epd.h"
#include "uci/startup.h"
#include "eval/pawns.h"

namespace {

double seconds_now() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

void set_up(const std::string& fen) {
    parse_fen(fen.c_str());
    compute_attack_info();
}

int usage() {
    std::fprintf(stderr, "usage: perft FEN DEPTH | perft divide FEN DEPTH | perft epd FILE [MAX]\n");
    return 2;
}

int run_epd(const char* file, uint64_t max_leaves) {
    uint64_t total = 0;
    int failures = 0;
    const double start = seconds_now();
    const size_t positions = for_each_perft_count(file, max_leaves, [&](const std::string& fen, int depth, uint64_t expected) {
        for (const std::string& f : {fen, flip_fen(fen)}) {
            set_up(f);
            const uint64_t got = perft(depth);
            total += got;
            if (got != expected) {
                ++failures;
                std::printf("MISMATCH %s depth %d: %" PRIu64 " expected %" PRIu64 "\n", f.c_str(), depth, got,
                            expected);
            }
        }
    });
    if (positions == 0) {
        std::fprintf(stderr, "%s: missing or holds no position with perft counts\n", file);
        return 2;
    }
    const double elapsed = seconds_now() - start;
    std::printf("%d mismatches, %" PRIu64 " leaves in %.2f s, %.0f leaves/s\n", failures, total, elapsed,
                elapsed > 0 ? double(total) / elapsed : 0.0);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every set-up evaluates, so the evaluation's tables are needed too.
    pawn_hash_alloc();
    build_tables();
    if (argc >= 3 && std::strcmp(argv[1], "epd") == 0)
        return run_epd(argv[2], argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : 100000000ULL);
    const bool divide = argc == 4 && std::strcmp(argv[1], "divide") == 0;
    if (argc != 3 && !divide) return usage();
    const char* fen = argv[divide ? 2 : 1];
    const int depth = std::atoi(argv[divide ? 3 : 2]);
    set_up(fen);

    const double start = seconds_now();
    uint64_t leaves = 0;
    if (divide && depth > 0) {
        MoveListEntry list[MOVE_LIST_SIZE];
        gen_all_moves(list, list + MOVE_LIST_SIZE);
        for (const MoveListEntry* e = list; *e; ++e) {
            const Move m = Move(*e & ENTRY_MOVE_MASK);
            if (!make_if_legal(m)) continue;
            const uint64_t below = perft(depth - 1);
            unmake_last_move(m);
            char text[8];
            std::printf("%s: %" PRIu64 "\n", move_to_text(m, text), below);
            leaves += below;
        }
    } else {
        leaves = perft(depth);
    }
    const double elapsed = seconds_now() - start;
    std::printf("perft %d: %" PRIu64 " leaves in %.3f s, %.0f leaves/s\n", depth, leaves, elapsed,
                elapsed > 0 ? double(leaves) / elapsed : 0.0);
    return 0;
}

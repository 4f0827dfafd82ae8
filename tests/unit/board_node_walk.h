// Visiting every node of a small legal-move tree, for tests that check a
// generator or a move test against the position at each node.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make.h"
#include "board/perft.h"
#include "board/state.h"
#include "board_test_util.h"

namespace board_test {

// Calls visit() at the current position and at every node below it down to
// depth plies, with the attack information of each node computed. Stops
// after a fatal failure.
template <typename Visit>
void walk_tree(int depth, Visit&& visit) {
    visit();
    if (depth == 0 || testing::Test::HasFatalFailure()) return;
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (!make_if_legal(m)) continue;
        walk_tree(depth - 1, visit);
        unmake_last_move(m);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Trees rich in captures, checks, pins, promotions, castling and en passant,
// with the depth each is walked to.
struct TreeCase {
    const char* fen;
    int depth;
};

inline const std::vector<TreeCase>& tactical_trees() {
    static const std::vector<TreeCase> cases = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 1},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 1},
        {"4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", 2},
        {"3k4/8/8/8/8/8/3r4/R2KR3 w - - 0 1", 2},
        {"r1n1k3/1P6/8/8/8/8/1p6/R1N1K3 w - - 0 1", 2},
        {"2kr3r/ppp2ppp/2n1b3/2b1P3/4n3/2N2N2/PPP1BPPP/R1B1K2R w KQ - 4 9", 1},
        {"6k1/5p2/4p1p1/1Q1bP3/3P2P1/q4N1P/5PK1/8 b - - 0 1", 2},
        {"r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10", 1},
    };
    return cases;
}

// Small positions full of discovered checks, checking pawn captures and
// checking pushes.
inline const std::vector<TreeCase>& checking_trees() {
    static const std::vector<TreeCase> cases = {
        {"7k/8/8/4N3/8/8/1B6/K7 w - - 0 1", 2},
        {"8/8/2n1b3/R2P2k1/8/8/8/6K1 w - - 0 1", 2},
        {"7k/8/8/8/8/p1p5/1P6/B5K1 w - - 0 1", 2},
        {"8/8/8/8/8/8/8/R2K3k w - - 0 1", 2},
        {"7k/8/8/8/3R4/8/1B6/K7 w - - 0 1", 2},
        {"4k3/8/8/8/4B3/8/8/K3R3 w - - 0 1", 2},
        {"8/8/4k3/8/3P1P2/2K5/8/3R1R2 w - - 0 1", 2},
        {"8/8/8/4k3/8/8/3P1P2/3RKR2 w - - 0 1", 2},
        {"8/8/4k3/3n1b2/2P1P1P1/8/8/4K3 w - - 0 1", 2},
        {"2r3k1/1q3ppp/p3p3/1pbpP1N1/3P2Q1/2P4R/PP3PPP/5RK1 w - - 0 1", 1},
        {"3r2k1/pp3p1p/2n1b1pB/4N3/2P1P3/1P3Q2/P4PPP/3R2K1 w - - 0 1", 1},
    };
    return cases;
}

}  // namespace board_test

// Passed pawns in the complete evaluation: the terms that depend on the
// pieces in a passed pawn's path, for white and mirrored for black.
#include <gtest/gtest.h>

#include "board/state.h"
#include "board_test_util.h"
#include "eval/material.h"
#include "eval/passed.h"
#include "eval/score.h"
#include "eval_driver_util.h"
#include "eval_pieces_util.h"

namespace {

using board_test::flip_fen;
using eval_test::pair_text;

// The passed-pawn terms of a position after its set-up, which leaves the
// complete attack maps in the record.
PackedScore passed_terms(const std::string& fen) {
    eval_test::set_up_cold(fen);
    return evaluate_passed_pawns(eval_test::valid_pawn_entry());
}

TEST(EvalPassed, WorkedExamples) {
    struct Case {
        const char* what;
        const char* fen;
        int opening, endgame;
        uint8_t ending;  // the rook- or queen-ending class the case relies on, else 0
    };
    const Case cases[] = {
        {"third rank", "k7/8/8/8/8/4P3/8/K7 w - - 0 1", 0, 0, 0},
        {"fourth rank, free", "k7/8/8/8/4P3/8/8/K7 w - - 0 1", 1, 2, 0},
        // (2, 3) + (5, 10) + (5, 10); the clear path is worth nothing yet.
        {"fifth rank, free", "k7/8/8/4P3/8/8/8/K7 w - - 0 1", 12, 23, 0},
        {"seventh rank, free", "k7/4P3/8/8/8/8/8/K7 w - - 0 1", 55, 110, 0},
        // An enemy piece on the square in front: only the clear path and
        // the safe path (the piece does not attack its own square).
        {"seventh rank, enemy knight in front", "k3n3/4P3/8/8/8/8/8/K7 w - - 0 1", 25, 50, 0},
        // The path attacked by black only: no safe-path term.
        {"sixth rank, path attacked", "k7/7r/4P3/8/8/8/8/K7 w - - 0 1", 21, 40, 0},
        // The path attacked by both sides counts as safe.
        {"sixth rank, path defended", "k7/3R3r/4P3/8/8/8/8/K7 w - - 0 1", 31, 60, MATERIAL_CLASS_ROOKS},
        {"two pawns on the file: the front one", "k7/8/8/4P3/8/4P3/8/K7 w - - 0 1", 12, 23, 0},
        // Rook endings: the own rook in front of the pawn, and the own king
        // in front of a rook pawn with the enemy rook on the next file.
        {"rook ending, rook in front on a8", "R7/P7/8/8/8/8/7r/2k1K3 w - - 0 1", -55, -10, MATERIAL_CLASS_ROOKS},
        {"rook ending, rook in front on a7", "8/R7/P7/8/8/8/7r/2k1K3 w - - 0 1", 0, 25, MATERIAL_CLASS_ROOKS},
        {"rook ending, king cut off", "8/7K/7P/8/8/8/k7/1R4r1 w - - 0 1", 25, 34, MATERIAL_CLASS_ROOKS},
        // Queen ending: the own queen in front on the eighth rank, and the
        // queen-ending bonus by rank.
        {"queen ending, queen in front", "3Q4/3P4/8/8/8/8/q7/k3K3 w - - 0 1", 75, 120, MATERIAL_CLASS_QUEENS},
        {"queen ending, fifth rank", "8/8/8/3P4/8/8/q7/k3K2Q w - - 0 1", 22, 33, MATERIAL_CLASS_QUEENS},
        // A pawn on the last rank (a bad FEN) has no square in front and no
        // path, and scores nothing.
        {"pawn on the last rank", "k3P3/8/8/8/8/8/8/K7 w - - 0 1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PackedScore expected = make_score(c.opening, c.endgame);
        EXPECT_EQ(pair_text(passed_terms(c.fen)), pair_text(expected)) << c.fen;
        const int ending = current_ply->material_flags & MATERIAL_FLAG_CLASS;
        if (c.ending) {
            EXPECT_EQ(ending, c.ending);
        } else {
            EXPECT_TRUE(ending != MATERIAL_CLASS_ROOKS && ending != MATERIAL_CLASS_QUEENS);
        }
        // Black's pawns mirror white's: a black rook in front of a pawn on
        // the second rank adds (100, 100).
        EXPECT_EQ(pair_text(passed_terms(flip_fen(c.fen))), pair_text(-expected)) << flip_fen(c.fen);
    }
}

// Both sides' passed pawns together, over many positions, mirror exactly.
TEST(EvalPassed, ColourFlipSymmetry) {
    board_test::Rng rng(93);
    int nonzero = 0;
    const int n = 3000 / board_test::LOOP_SCALE;
    for (int i = 0; i < n; ++i) {
        const std::string fen = i % 2 ? eval_test::random_position(rng, i % 16 == 1)
                                      : eval_test::random_crowded_position(rng);
        const PackedScore a = passed_terms(fen);
        EXPECT_EQ(pair_text(a), pair_text(-passed_terms(flip_fen(fen)))) << fen;
        nonzero += a != 0;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(nonzero, n / 4);
}

}  // namespace

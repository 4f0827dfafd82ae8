// The evaluation driver: material, cache, lazy cut-off, final scaling and
// draw rules, what it stores, and the gain table.
#include <gtest/gtest.h>

#include <cstring>

#include "board/attacks.h"
#include "board/state.h"
#include "board/tables.h"
#include "board_test_util.h"
#include "eval/endgame_rules.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/piece_square.h"
#include "eval/score.h"
#include "eval_driver_util.h"
#include "eval_pieces_util.h"

namespace {

using board_test::flip_bb;
using board_test::flip_fen;
using board_test::sq;
using eval_test::set_up_as_child;
using eval_test::set_up_cold;

// White: king, queen and two rooks; black: king, two rooks and both
// bishops: material value 100, phase 20. White has just played Qc2-d2,
// whose piece-square change (2, 1) blends to 1 at phase 20.
const char* const LAZY_FEN = "r1b1rbk1/8/8/8/8/8/3Q4/R4RK1 b - - 1 1";
uint32_t queen_c2_d2() { return make_move_bits(sq("c2"), sq("d2")); }

// The shortcuts take the maps, checkers and line blockers from
// compute_attack_info. A complete evaluation builds the same maps and
// checkers; its line blockers may also hold the empty squares between a
// checking slider and the king, but never another piece.
enum class Path { SHORTCUT, COMPLETE };

void expect_maps_of_position(const char* where, Path path) {
    const PlyState saved = *current_ply;
    compute_attack_info();
    const PlyState* fresh = current_ply;
    EXPECT_EQ(saved.white_attacks, fresh->white_attacks) << where;
    EXPECT_EQ(saved.black_attacks, fresh->black_attacks) << where;
    EXPECT_EQ(saved.white_king_checkers, fresh->white_king_checkers) << where;
    EXPECT_EQ(saved.black_king_checkers, fresh->black_king_checkers) << where;
    if (path == Path::SHORTCUT) {
        EXPECT_EQ(saved.white_line_blockers, fresh->white_line_blockers) << where;
        EXPECT_EQ(saved.black_line_blockers, fresh->black_line_blockers) << where;
    } else {
        EXPECT_EQ(saved.white_line_blockers & position.occupied, fresh->white_line_blockers) << where;
        EXPECT_EQ(saved.black_line_blockers & position.occupied, fresh->black_line_blockers) << where;
    }
    *current_ply = saved;
}

TEST(EvalDriver, LazyCutOffWorkedExample) {
    PlyState* parent = set_up_as_child(LAZY_FEN);
    ASSERT_EQ(material_table[material_index(current_ply->material_word)].value, 100);
    ASSERT_EQ(blend_score(piece_square[WHITE_QUEEN][sq("d2")] - piece_square[WHITE_QUEEN][sq("c2")], 20), 1);
    parent->positional = 40;
    parent->lazy_count = 2;
    // The estimate 141 lies above 10 + 2 x 16.
    evaluate(0, 10, queen_c2_d2());
    EXPECT_EQ(current_ply->lazy_count, 3);
    EXPECT_EQ(current_ply->positional, 41);
    EXPECT_EQ(current_ply->eval, -141);
    EXPECT_EQ(current_ply->material_flags, material_table[material_index(current_ply->material_word)].flags);
    expect_maps_of_position("lazy", Path::SHORTCUT);
    // Nothing was stored in the cache.
    EXPECT_NE(eval_cache[current_ply->key & (EVAL_CACHE_SIZE - 1)] >> 16, current_ply->key >> 16);

    // The next lazy evaluation down the line widens the window by 16 more:
    // with a count of 3 the margin is 48, so 141 is inside (0, 93 + 48)...
    ply_stack[0].lazy_count = 3;
    evaluate(0, 93, queen_c2_d2());
    EXPECT_EQ(current_ply->lazy_count, 0);  // ...and the evaluation is complete
    eval_cache_clear();
    // ...but with a count of 2 it lies above (0, 93 + 32).
    ply_stack[0].lazy_count = 2;
    evaluate(0, 93, queen_c2_d2());
    EXPECT_EQ(current_ply->lazy_count, 3);

    // Below the window from the mover's side too.
    ply_stack[0].lazy_count = 0;
    evaluate(200, 300, queen_c2_d2());
    EXPECT_EQ(current_ply->lazy_count, 1);
    EXPECT_EQ(current_ply->eval, -141);
}

TEST(EvalDriver, FullWindowNeverEstimatesAndTheCountSaturates) {
    PlyState* parent = set_up_as_child(LAZY_FEN);
    parent->positional = 30000;
    parent->lazy_count = 255;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, queen_c2_d2());
    EXPECT_EQ(current_ply->lazy_count, 0);
    parent->positional = -30000;
    eval_cache_clear();
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, queen_c2_d2());
    EXPECT_EQ(current_ply->lazy_count, 0);

    // An estimate far outside a narrow window: the count stays at 255
    // instead of wrapping to 0.
    eval_cache_clear();
    evaluate(-10, 10, queen_c2_d2());
    EXPECT_EQ(current_ply->lazy_count, 255);
    EXPECT_EQ(current_ply->positional, -30000 + 1);
}

TEST(EvalDriver, CachedEvaluationIsExact) {
    set_up_cold(LAZY_FEN);
    const int32_t complete = current_ply->eval;
    const uint64_t key = current_ply->key;
    EXPECT_EQ(eval_cache[key & (EVAL_CACHE_SIZE - 1)], (key & ~uint64_t(0xffff)) | (uint32_t(complete) & 0xffff));

    // A hit returns exactly the stored value and recomputes the positional
    // part from the current material value.
    eval_cache[key & (EVAL_CACHE_SIZE - 1)] = (key & ~uint64_t(0xffff)) | 0x8001;  // -32767
    current_ply->white_attacks = current_ply->black_attacks = 0;
    current_ply->lazy_count = 7;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    EXPECT_EQ(current_ply->eval, -32767);
    EXPECT_EQ(current_ply->positional, 32767 - 100);  // black to move
    EXPECT_EQ(current_ply->lazy_count, 0);
    expect_maps_of_position("cache hit", Path::SHORTCUT);

    // Key bit 15 is part of neither the index nor the tag.
    eval_cache[key & (EVAL_CACHE_SIZE - 1)] = ((key ^ 0x8000) & ~uint64_t(0xffff)) | 1234;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    EXPECT_EQ(current_ply->eval, 1234);
    // A different tag misses and the complete value comes back.
    eval_cache[key & (EVAL_CACHE_SIZE - 1)] = ((key ^ 0x10000) & ~uint64_t(0xffff)) | 1234;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    EXPECT_EQ(current_ply->eval, complete);
}

TEST(EvalDriver, GainCells) {
    set_up_as_child(LAZY_FEN);
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, queen_c2_d2());
    const int32_t positional = current_ply->positional;
    int16_t& cell = gain_table[gain_cell(WHITE_QUEEN, queen_c2_d2())];
    EXPECT_EQ(gain_cell(WHITE_QUEEN, queen_c2_d2()), 7 * 4095 + sq("c2") * 64 + sq("d2"));
    cell = 30;
    const int observed[] = {10, 10, 50, 50, -5};
    const int expected[] = {29, 28, 50, 50, 49};
    for (int i = 0; i < 5; ++i) {
        // White made the move: the gain is the rise of the positional part.
        ply_stack[0].positional = positional - observed[i];
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, queen_c2_d2());  // cache hits update too
        EXPECT_EQ(cell, expected[i]) << i;
    }
    // No update without a move, after a lazy parent, or after a capture.
    ply_stack[0].positional = positional - 100;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    ply_stack[0].lazy_count = 1;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, queen_c2_d2());
    ply_stack[0].lazy_count = 0;
    current_ply->captured = BLACK_KNIGHT;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, queen_c2_d2());
    EXPECT_EQ(cell, 49);
    current_ply->captured = 0;

    // Black's move: the gain is the fall of white's positional part.
    set_up_as_child("r1b1rbk1/8/8/8/8/8/3Q4/R4RK1 w - - 1 1");
    const uint32_t rook = make_move_bits(sq("d8"), sq("e8"));
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, rook);
    ply_stack[0].positional = current_ply->positional + 12;
    gain_table[gain_cell(BLACK_ROOK, rook)] = 0;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, rook);
    EXPECT_EQ(gain_table[gain_cell(BLACK_ROOK, rook)], 12);

    gain_table_clear();
    for (int i = 0; i < GAIN_TABLE_SIZE; ++i) ASSERT_EQ(gain_table[i], 0);
}

TEST(EvalDriver, FiftyMoveScaling) {
    // King and queen against king: a large score to scale.
    const std::string base = "4k3/8/8/8/8/8/8/3QK3 w - - ";
    set_up_cold(base + "0 1");
    const int32_t full = current_ply->eval;
    ASSERT_GT(full, 900);
    struct Case {
        int clock, factor;
    };
    // Above 114 the factor stays 0 rather than turning the sign.
    const Case cases[] = {{50, 64}, {51, 63}, {100, 14}, {113, 1}, {114, 0}, {115, 0}, {200, 0}, {255, 0}};
    for (const Case& c : cases) {
        set_up_cold(base + std::to_string(c.clock) + " 1");
        EXPECT_EQ(current_ply->eval, full * c.factor / 64) << c.clock;
    }
}

TEST(EvalDriver, DrawRecognizers) {
    struct Case {
        const char* what;
        const char* fen;
        bool drawn;
    };
    const Case cases[] = {
        {"knight, a7, king b8", "1k6/P7/8/8/8/8/8/K1N5 w - - 0 1", true},
        {"knight, a7, king c8", "2k5/P7/8/8/8/8/8/K1N5 w - - 0 1", false},
        {"knight, h7, king h8", "7k/7P/8/8/8/8/8/K1N5 w - - 0 1", true},
        {"knight, a6 a7, king b8", "1k6/P7/P7/8/8/8/8/K1N5 w - - 0 1", false},
        {"light bishop, h2 h3, king g8", "6k1/8/8/8/8/7P/7P/K4B2 w - - 0 1", true},
        {"light bishop, h5 against g7 h6", "6k1/6p1/7p/7P/8/8/7P/K4B2 w - - 0 1", false},
        {"dark bishop, h-pawn", "6k1/8/8/8/8/7P/8/K1B5 w - - 0 1", false},
        {"dark bishop, a3, king b8", "1k6/8/8/8/8/P7/8/K1B5 w - - 0 1", true},
        {"dark bishop, a5 against b7 a6", "1k6/1p6/p7/P7/8/8/8/K1B5 w - - 0 1", false},
        {"light bishop, a-pawn", "1k6/8/8/8/8/P7/8/K4B2 w - - 0 1", false},
        {"black knight, a2, king b1", "k1n5/8/8/8/8/8/p7/1K6 b - - 0 1", true},
        {"black dark bishop, h3, king g1", "k4b2/8/8/8/8/7p/8/6K1 b - - 0 1", true},
        {"black light bishop, a4 against b2 a3", "k1b5/8/8/8/p7/P7/1P6/1K6 b - - 0 1", false},
    };
    for (const Case& c : cases) {
        set_up_cold(c.fen);
        if (c.drawn) {
            EXPECT_EQ(current_ply->eval, 0) << c.what;
        } else {
            EXPECT_GT(current_ply->eval, 0) << c.what;
        }
    }
    // Without a pawn the side with the minor cannot win; the rules look
    // only at the side the score favours.
    set_up_cold("4k3/8/8/8/8/8/8/2N1K3 w - - 0 1");
    const uint8_t flags = current_ply->material_flags;
    ASSERT_TRUE(flags & MATERIAL_FLAG_WHITE_RECOGNIZER);
    EXPECT_EQ(apply_draw_recognizers(80, flags), 0);
    EXPECT_EQ(apply_draw_recognizers(-80, flags), -80);
    EXPECT_EQ(apply_draw_recognizers(80, 0), 80);
}

TEST(EvalDriver, MatingDrive) {
    // Bishop on a light square: the target corners are a8 and h1.
    set_up_cold("8/8/8/8/8/8/8/K1N2B1k w - - 0 1");
    EXPECT_EQ(apply_mating_drive(1000), 1000);  // on h1: c = 0, e = 0
    set_up_cold("8/8/8/8/4k3/8/8/K1N2B2 w - - 0 1");
    EXPECT_EQ(apply_mating_drive(1000), 1000 - 90);  // c = 3 (h1), e = 3
    // Dark-square bishop: a1 and h8.
    set_up_cold("8/8/8/8/8/8/8/K1N1B2k w - - 0 1");
    EXPECT_EQ(apply_mating_drive(1000), 1000 - 20 * 7);
    // Black ahead: the white king is driven toward black's bishop's corners.
    set_up_cold(flip_fen("8/8/8/8/4k3/8/8/K1N2B2 w - - 0 1"));
    EXPECT_EQ(apply_mating_drive(-1000), -1000 + 90);
    // The drive is part of the complete evaluation.
    set_up_cold("8/8/8/8/4k3/8/8/K1N2B2 w - - 0 1");
    ASSERT_TRUE(current_ply->material_flags & MATERIAL_FLAG_MATING_DRIVE);
}

TEST(EvalDriver, MaterialFallback) {
    // Two white queens: counted values, only the piece bits as flags.
    set_up_cold("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    EXPECT_TRUE(current_ply->material_word & MATERIAL_UNUSUAL);
    EXPECT_EQ(current_ply->material_flags, MATERIAL_FLAG_WHITE_PIECES);
    EXPECT_EQ(material_score().value, 1950);
    EXPECT_EQ(material_score().scale, 128);
    EXPECT_GT(current_ply->eval, 1000);

    // Bishop pair and both sides' pieces in the fallback; three knights.
    set_up_cold("4k3/8/8/8/8/8/8/NNNBBK1r w - - 0 1");
    EXPECT_EQ(material_score().value, 3 * 325 + 2 * 325 + 50 - 500);
    EXPECT_EQ(current_ply->material_flags, MATERIAL_FLAG_WHITE_PIECES | MATERIAL_FLAG_BLACK_PIECES);

    // Nine pawns also stay outside the table (the black ones would index
    // past its end).
    set_up_cold("4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(current_ply->material_word & MATERIAL_UNUSUAL);
    EXPECT_EQ(material_score().value, -900);
    EXPECT_LT(current_ply->eval, 0);

    // Once the counts fit again, the flag is cleared and the table is used.
    set_up_cold("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
    const int32_t table_eval = current_ply->eval;
    current_ply->material_word |= MATERIAL_UNUSUAL;
    eval_cache_clear();
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    EXPECT_FALSE(current_ply->material_word & MATERIAL_UNUSUAL);
    EXPECT_EQ(material_score().value, 1056);
    EXPECT_EQ(current_ply->eval, table_eval);

    // An index past the table never reads it, even with the flag clear.
    const uint32_t word = current_ply->material_word;
    current_ply->material_word = (0x7ffffu << 8) | (word & 0xff);
    EXPECT_EQ(material_score().value, 975);
    current_ply->material_word = word;
}

TEST(EvalDriver, SetUpEvaluatesCompletely) {
    set_up_cold("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(current_ply->eval, 0);
    EXPECT_EQ(current_ply->lazy_count, 0);
    EXPECT_EQ(current_ply->material_flags, 3);
    expect_maps_of_position("start", Path::COMPLETE);
    set_up_cold("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    const int32_t white = current_ply->eval;
    set_up_cold("4k3/8/8/8/8/8/8/3QK3 b - - 0 1");
    EXPECT_EQ(current_ply->eval, -white);
    EXPECT_EQ(current_ply->positional, white - 1056);
}

// After every kind of evaluation the maps and checkers are those of the
// position.
TEST(EvalDriver, MapsAndCheckersMatchTheAttackComputation) {
    board_test::Rng rng(71);
    std::vector<std::string> fens = eval_test::data_fens();
    for (int i = 0; i < 300; ++i) fens.push_back(eval_test::random_position(rng, i % 5 == 0));
    for (const std::string& fen : fens) {
        set_up_cold(fen);
        expect_maps_of_position(fen.c_str(), Path::COMPLETE);
        // Cache hit.
        current_ply->white_attacks = current_ply->black_attacks = ~0ull;
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
        expect_maps_of_position(fen.c_str(), Path::SHORTCUT);
        // Lazy estimate far outside a narrow window.
        set_up_as_child(fen);
        ply_stack[0].positional = 20000;
        current_ply->white_attacks = current_ply->black_attacks = ~0ull;
        evaluate(-1, 1, NULL_MOVE);
        // (Positions that the final rules may change are never estimated.)
        expect_maps_of_position(fen.c_str(), current_ply->lazy_count ? Path::SHORTCUT : Path::COMPLETE);
        if (::testing::Test::HasFailure()) break;
    }
}

// A position and its colour-flipped twin get the same evaluation from the
// side to move's point of view, with mirrored maps.
TEST(EvalDriver, ColourFlipSymmetry) {
    board_test::Rng rng(72);
    std::vector<std::string> fens = eval_test::data_fens();
    const int n = 4000 / board_test::LOOP_SCALE;
    for (int i = 0; i < n; ++i) fens.push_back(eval_test::random_position(rng, i % 8 == 0));
    int nonzero = 0;
    for (const std::string& fen : fens) {
        set_up_cold(fen);
        // The deliberate asymmetries are listed, and tested, with the terms.
        if (eval_test::known_colour_asymmetry()) continue;
        const PlyState a = *current_ply;
        set_up_cold(flip_fen(fen));
        const PlyState b = *current_ply;
        SCOPED_TRACE(fen);
        EXPECT_EQ(a.eval, b.eval);
        EXPECT_EQ(a.positional, -b.positional);
        EXPECT_EQ(a.material_flags & 3, ((b.material_flags & 1) << 1) | ((b.material_flags & 2) >> 1));
        EXPECT_EQ(a.white_attacks, flip_bb(b.black_attacks));
        EXPECT_EQ(a.black_attacks, flip_bb(b.white_attacks));
        EXPECT_EQ(a.white_king_checkers, flip_bb(b.black_king_checkers));
        EXPECT_EQ(a.black_king_checkers, flip_bb(b.white_king_checkers));
        nonzero += a.eval != 0;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(nonzero, int(fens.size()) / 2);
}

// FENs that break the rules still evaluate inside every table, with the
// sign of the material.
TEST(EvalDriver, BadPositions) {
    struct Case {
        const char* fen;
        int sign;  // of the evaluation, side to move's view
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", 1},    // nine white pawns
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 b - - 0 1", -1},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 b - - 0 1", 1},    // nine black pawns
        {"P3k2P/8/8/8/8/8/8/p3K2p w - - 0 1", 0},        // pawns on ranks 8 and 1
        {"PP2k2P/pP6/8/8/8/8/Pp6/p3K2p w - - 0 1", 0},
        {"PPPPPPPP/PPPPPPPP/8/4k3/8/8/8/4K3 w - - 0 1", 1},
        {"4k3/8/8/8/8/8/pppppppp/pppppKpp b - - 0 1", 1},
        {"4k3/8/8/8/8/8/8/QQ2K3 w - - 255 1", 0},          // clock 255 scales to 0
        {"4k3/8/8/8/8/8/8/QQ2K3 w - - 120 1", 0},
        {"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/k7/7K w - - 0 1", 1},  // phase past 255
        {"8/8/8/8/8/8/8/QQ2K3 w - - 0 1", 1},               // no black king
        {"4k3/8/8/8/8/8/8/8 b - - 0 1", 0},                 // no white king
    };
    for (const Case& c : cases) {
        set_up_cold(c.fen);
        const int32_t eval = current_ply->eval;
        if (c.sign > 0) {
            EXPECT_GT(eval, 0) << c.fen;
        } else if (c.sign < 0) {
            EXPECT_LT(eval, 0) << c.fen;
        }
        // The twin agrees, whatever the position.
        set_up_cold(flip_fen(c.fen));
        EXPECT_EQ(current_ply->eval, eval) << c.fen;
    }
}

}  // namespace

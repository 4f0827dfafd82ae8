// One worked example per evaluation rule that no broader test settles on
// its own: small positions whose term values are worked out by hand, each
// checked on the position and on its colour-flipped twin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/state.h"
#include "board_test_util.h"
#include "eval/evaluate.h"
#include "eval/passed.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/score.h"
#include "eval_driver_util.h"
#include "eval_pieces_util.h"

namespace {

using board_test::flip_fen;
using eval_test::set_up_as_child;
using eval_test::set_up_cold;
using eval_test::traced_pieces;
using eval_test::valid_pawn_entry;

enum class Probe {
    PAWN_SCORE,    // the pawn entry's score: (opening, endgame)
    COLOUR_COUNT,  // the pawn entry's weighted counts: (white light, white dark)
    PIECE_TERM,    // one group of piece terms: (opening, endgame)
    DRIVER,        // (scale, what the final rules add after scaling), white's view
    LAZY,          // (lazy count, 0) of an estimate far outside a narrow window
    LAZY_STALE,    // the same, with a stale pawn-hash entry at the position's index
};

struct Row {
    const char* rule;
    const char* fen;
    Probe probe;
    PieceTerm term;  // for PIECE_TERM
    int a, b;
};

// The measured pair of a row, turned back to the unflipped view: the
// colour-flipped twin must give the same pair.
std::pair<int, int> measure(const Row& row, const std::string& fen, bool flipped) {
    const int sign = flipped ? -1 : 1;
    switch (row.probe) {
        case Probe::PAWN_SCORE: {
            set_up_cold(fen);
            const PackedScore s = valid_pawn_entry().score;
            return {sign * score_opening(s), sign * score_endgame(s)};
        }
        case Probe::COLOUR_COUNT: {
            set_up_cold(fen);
            const PawnEntry& e = valid_pawn_entry();
            // Flipping the board turns light squares into dark ones.
            return flipped ? std::pair<int, int>{e.black_dark_pawns, e.black_light_pawns}
                           : std::pair<int, int>{e.white_light_pawns, e.white_dark_pawns};
        }
        case Probe::PIECE_TERM: {
            const PackedScore s = traced_pieces(fen).term[row.term];
            return {sign * score_opening(s), sign * score_endgame(s)};
        }
        case Probe::DRIVER: {
            // The blended sum of every term plus the material value, from
            // the term-level entry points; the row's scale applied to it;
            // what the evaluation then differs by is the final rules' part.
            set_up_cold(fen);
            const int32_t eval = current_ply->eval;
            const PawnEntry& e = valid_pawn_entry();
            const PackedScore sum = e.score + current_ply->pst_score + evaluate_pieces(e) + evaluate_passed_pawns(e);
            const int phase = int(current_ply->material_word & 0xff);
            const int t0 = blend_score(sum, phase) + material_score().value;
            const int white_view = position.side_to_move ? eval : -eval;
            return {row.a, sign * (white_view - row.a * t0 / 128)};
        }
        case Probe::LAZY:
        case Probe::LAZY_STALE: {
            PlyState* parent = set_up_as_child(fen);
            parent->positional = 20000;
            parent->lazy_count = 0;
            if (row.probe == Probe::LAZY_STALE) {
                PawnEntry& slot = pawn_hash_entry(current_ply->pawn_key);
                std::memset(&slot, 0x5a, sizeof slot);  // a stale key, and pawns on 90 files
            }
            evaluate(-1, 1, NULL_MOVE);
            return {current_ply->lazy_count, 0};
        }
    }
    return {0, 0};
}

constexpr PieceTerm NONE = TERM_BLOCKED_PAWNS;

TEST(EvalRuleTable, WorkedExamples) {
    const Row rows[] = {
        // --- Pawn structure. Kings are far from the pawns unless a row says otherwise.
        // c3 and e3 with d2 behind: the gap (-1, -2); one island (0, -3);
        // king proximity (0, 15 - 6); every passer table is 0 on ranks 2 and 3.
        {"gap", "4k3/8/8/8/8/2P1P3/3P4/4K3 w - - 0 1", Probe::PAWN_SCORE, NONE, -1, 4},
        // d3, closed by d5, catches up on d4, which e5 attacks: (-5, -5).
        // c4, attacked by d5 and defended by d3, is a candidate: (10, 10)
        // and its kings' race (0, 60 - 24). Black's e5 is held back by d3:
        // open bonus (5, 5), subtracted. Proximity (0, 18 - 12).
        {"closed backward", "7k/8/8/3pp3/2P5/3P4/8/4K3 w - - 0 1", Probe::PAWN_SCORE, NONE, 0, 42},
        // The same with d3 open: (-10, -15); c4 passed (10, 10) + (0, 36);
        // e5 isolated (-15, -20) and held back (5, 5), subtracted; the
        // islands cancel; proximity (0, 18 - 12).
        {"open backward", "7k/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1", Probe::PAWN_SCORE, NONE, 10, 52},
        // e5 passed (20, 25) and defended by d4 (5, 10), race (0, 96 - 60);
        // d4 held back by c5 (5, 5); black: c5 isolated and held back
        // (-10, -15), h7 isolated (-15, -20); islands (0, -3 + 6).
        {"protected passer", "k7/7p/8/2p1P3/3P4/8/8/6K1 w - - 0 1", Probe::PAWN_SCORE, NONE, 55, 114},
        // b5 isolated (-15, -20), passed (20, 25), no black pawn to its left
        // (2, 5), race (0, 72 - 60); g7 isolated (-15, -20); proximity (0, 12 - 18).
        {"one-sided passer", "4k3/6p1/8/1P6/8/8/8/4K3 w - - 0 1", Probe::PAWN_SCORE, NONE, 22, 36},
        // d5 and e5 passed (20, 25) each, e5 connected to d5 (5, 10) + (5, 10),
        // races (0, 24 - 60) each; a7 and h7 isolated (-15, -20) each;
        // islands (0, -3 + 6); proximity (0, 9 - 18).
        {"connected passers", "4k3/p6p/8/3PP3/8/8/8/4K3 w - - 0 1", Probe::PAWN_SCORE, NONE, 80, 32},
        // e4 (light, weight 5) is blocked by e5 and counts twice; c3 (dark) 3.
        {"colour count of a blocked pawn", "4k3/8/8/4p3/4P3/2P5/8/4K3 w - - 0 1", Probe::COLOUR_COUNT, NONE, 10,
         3},
        // Black d5 next to the white king on d4, undefended: (0, 5) for white.
        // d5 itself: isolated (-15, -20), passed (10, 10), race (0, 0 - 24),
        // subtracted; island (0, 3); proximity (0, 24 - 3).
        {"loose pawn by the king", "7k/8/8/3p4/3K4/8/8/8 w - - 0 1", Probe::PAWN_SCORE, NONE, 5, 63},

        // --- Piece terms.
        // Queen a1: b1-d1 (the king stops it), a3-a8 (b3 attacks a2), b2-h8: 16 x (2, 2).
        {"queen mobility", "7k/8/8/8/8/1p6/8/Q3K3 w - - 0 1", Probe::PIECE_TERM, TERM_MOBILITY, 32, 32},
        // Rook a1: b1-e1 (its own king counts), a2 and a4 (a3 is attacked
        // by b4, a5 holds its own pawn): 6 x (2, 3).
        {"rook mobility", "7k/8/8/P7/1p6/8/8/R3K3 w - - 0 1", Probe::PIECE_TERM, TERM_MOBILITY, 12, 18},
        // Bishop d3, forward only: c4, b5, a6, e4, g6, h7 (e6 attacks f5): 6 x (5, 5).
        {"bishop mobility", "k7/8/4p3/8/8/3B4/8/7K w - - 0 1", Probe::PIECE_TERM, TERM_MOBILITY, 30, 30},
        // Queen d1 reaches f1, next to its king on g1: (5, 2).
        {"queen own zone", "7k/8/8/8/8/8/8/3Q2K1 w - - 0 1", Probe::PIECE_TERM, TERM_KING_ZONE_DEFENCE, 5, 2},
        // Knight e2 reaches g1, its king's square, and no square next to it: (4, 2).
        {"knight own zone", "7k/8/8/8/8/8/4N3/6K1 w - - 0 1", Probe::PIECE_TERM, TERM_KING_ZONE_DEFENCE, 4, 2},
        {"queen on a pawn-attacked square", "7k/8/8/8/2p5/3Q4/8/4K3 w - - 0 1", Probe::PIECE_TERM,
         TERM_ATTACKED_BY_PAWN, -8, -12},
        {"rook on a pawn-attacked square", "7k/8/8/8/2p5/3R4/8/4K3 w - - 0 1", Probe::PIECE_TERM,
         TERM_ATTACKED_BY_PAWN, -7, -10},
        {"rook attacking an undefended pawn", "4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", Probe::PIECE_TERM, TERM_ATTACKS, 2,
         3},

        // --- The driver's final rules (clock 0, full window).
        // White leads by more than 100 with its pawns on one file, which
        // holds no black pawn: factor 5 x 5 = 25 takes 100 x 25 / 64.
        {"drawishness", "4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", Probe::DRIVER, NONE, 128, -39},
        // Bishops on different colours, 7 and 6 pawns: scale 48 + 4 x 7;
        // pawns on 6 files or more leave no drawishness.
        {"material scaling", "4kb2/pppppp2/8/8/8/8/PPPPPPP1/4KB2 w - - 0 1", Probe::DRIVER, NONE, 76, 0},
        // Bishop and knight against a bare king on e4: no pawns, factor 36
        // takes 56; light bishop, corners a8 and h1: 20 x 3 + 10 x 3.
        {"mating drive, light bishop", "8/8/8/8/4k3/8/8/K1N2B2 w - - 0 1", Probe::DRIVER, NONE, 128, -56 - 90},
        // Dark bishop, corners a1 and h8: 20 x 4 + 10 x 3.
        {"mating drive, dark bishop", "8/8/8/8/4k3/8/8/K1N1B3 w - - 0 1", Probe::DRIVER, NONE, 128, -56 - 110},

        // --- Lazy evaluation.
        // A lone minor with pawns on one file may still be a recognised
        // draw: never estimated (black's pawns on two files do not matter)...
        {"no estimate: minor, pawns on one file", "4k3/pp6/8/8/8/P7/P7/K1N5 w - - 0 1", Probe::LAZY, NONE, 0, 0},
        // ...with pawns on two files it is (black's one file does not matter).
        {"estimate: minor, pawns on two files", "4k3/p7/8/8/8/8/PP6/K1N5 w - - 0 1", Probe::LAZY, NONE, 1, 0},
        {"no estimate: mating drive", "8/8/8/8/4k3/8/8/K1N2B2 w - - 0 1", Probe::LAZY, NONE, 0, 0},
        // The pawn entry is refreshed before its file count is read.
        {"recogniser refresh", "4k3/pp6/8/8/8/P7/P7/K1N5 w - - 0 1", Probe::LAZY_STALE, NONE, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        const std::pair<int, int> expected{row.a, row.b};
        EXPECT_EQ(measure(row, row.fen, false), expected) << row.fen;
        EXPECT_EQ(measure(row, flip_fen(row.fen), true), expected) << flip_fen(row.fen);
    }
}

}  // namespace

// Piece terms, threats and king safety: worked examples term by term, king
// danger, the attack maps and line blockers the complete evaluation builds,
// and colour-flip symmetry of every term.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/state.h"
#include "board/tables.h"
#include "board_test_util.h"
#include "eval/evaluate.h"
#include "eval/pieces.h"
#include "eval/score.h"
#include "eval_driver_util.h"
#include "eval_pieces_util.h"

namespace {

using board_test::flip_bb;
using board_test::flip_fen;
using board_test::sq;
using board_test::squares;
using eval_test::pair_text;
using eval_test::set_up_cold;
using eval_test::traced_pieces;

PackedScore P(int opening, int endgame) { return make_score(opening, endgame); }

struct TermCase {
    const char* what;
    const char* fen;
    PieceTerm term;
    int opening, endgame;
};

// Each case isolates one group of terms; the colour-flipped twin gives the
// negated value.
TEST(EvalPieces, WorkedExamplesByTerm) {
    const TermCase cases[] = {
        // Rook shut in by its own king: (10 * r - 60, 0) with r the rank
        // index of the nearest own pawn above it.
        {"rook a1, king b1, pawn a2", "4k3/8/8/8/8/8/P7/RK6 w - - 0 1", TERM_ROOK_SHUT_IN, -50, 0},
        {"rook a1, king b1, pawn a4", "4k3/8/8/8/P7/8/8/RK6 w - - 0 1", TERM_ROOK_SHUT_IN, -30, 0},
        {"rook a1, king b1, no a-pawn", "4k3/8/8/8/8/8/1P6/RK6 w - - 0 1", TERM_ROOK_SHUT_IN, 0, 0},
        {"rook g1 beside king f1", "4k3/8/8/8/8/8/6P1/5KR1 w - - 0 1", TERM_ROOK_SHUT_IN, -50, 0},
        {"black rook h8, king g8, pawn h7", "6kr/7p/8/8/8/8/8/4K3 w - - 0 1", TERM_ROOK_SHUT_IN, 50, 0},
        // Trapped bishop.
        {"bishop a7, pawns b6 and c7", "4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", TERM_TRAPPED_BISHOP, -80, -80},
        {"bishop a7, pawn b6", "4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", TERM_TRAPPED_BISHOP, -40, -40},
        {"bishop a7, pawn c7", "4k3/B1p5/8/8/8/8/8/4K3 w - - 0 1", TERM_TRAPPED_BISHOP, 0, 0},
        {"bishop a2, pawn b3", "4k3/8/8/8/8/1p6/B7/4K3 w - - 0 1", TERM_TRAPPED_BISHOP, -40, -40},
        // Knight outposts: (2, 3), defended (2, 3), active (7, 7) on the
        // fifth rank or (5, 5) on the fourth and sixth, centre files (3, 3).
        {"knight e5, defended, attacking", "4k3/8/2r5/4N3/3P4/8/8/4K3 w - - 0 1", TERM_OUTPOST, 14, 16},
        {"knight e5, defended, idle", "k7/8/8/4N3/3P4/8/8/4K3 w - - 0 1", TERM_OUTPOST, 4, 6},
        {"knight e5, undefended", "k7/8/8/4N3/8/8/8/4K3 w - - 0 1", TERM_OUTPOST, 2, 3},
        {"knight d4, defended, attacking", "k7/8/2r5/8/3N4/2P5/8/4K3 w - - 0 1", TERM_OUTPOST, 12, 14},
        {"knight b6, defended, attacking", "k7/3r4/1N6/P7/8/8/8/4K3 w - - 0 1", TERM_OUTPOST, 9, 11},
        {"knight e5, enemy pawn on f7", "k7/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", TERM_OUTPOST, 0, 0},
        {"knight a5 on the edge", "k7/8/8/N7/1P6/8/8/4K3 w - - 0 1", TERM_OUTPOST, 0, 0},
        // Rook and bishop outposts, defended: (4, 6) active, else (1, 2).
        {"rook d5, attacking along its rank", "k7/8/8/3R2r1/2P5/8/8/4K3 w - - 0 1", TERM_OUTPOST, 4, 6},
        {"rook d5, idle", "k7/8/8/3R4/2P5/8/8/4K3 w - - 0 1", TERM_OUTPOST, 1, 2},
        {"bishop d5, attacking", "k7/8/8/3B4/2P5/8/8/4K3 w - - 0 1", TERM_OUTPOST, 4, 6},
        {"bishop d5, idle", "8/8/8/3B4/2P4k/8/8/4K3 w - - 0 1", TERM_OUTPOST, 1, 2},
        // Rook files.
        {"open file up to the king", "4k3/8/8/8/8/8/8/4RK2 w - - 0 1", TERM_ROOK_FILE, 38, 16},
        {"open file", "k7/8/8/8/8/8/8/4RK2 w - - 0 1", TERM_ROOK_FILE, 23, 16},
        {"half-open, lone enemy pawn", "k7/8/4p3/8/8/8/8/4RK2 w - - 0 1", TERM_ROOK_FILE, 8, 11},
        {"half-open, enemy pawn supported", "k7/3p4/4p3/8/8/8/8/4RK2 w - - 0 1", TERM_ROOK_FILE, 3, 6},
        {"defended knight ahead, lever", "k7/8/3p4/4n3/3P4/8/8/4RK2 w - - 0 1", TERM_ROOK_FILE, 18, 11},
        {"defended knight ahead", "k7/8/3p4/4n3/8/8/8/4RK2 w - - 0 1", TERM_ROOK_FILE, 13, 6},
        {"own pawn ahead", "4k3/8/8/8/4P3/8/8/4RK2 w - - 0 1", TERM_ROOK_FILE, 0, 0},
        // Queens and rooks on the seventh, sixth and eighth ranks.
        {"queen and rook on the seventh", "7k/1Q3R2/8/8/8/8/8/4K3 w - - 0 1", TERM_RANKS, 35, 90},
        {"rook on the seventh, no target", "8/3R4/8/8/8/8/8/k3K3 w - - 0 1", TERM_RANKS, 0, 0},
        {"rook on the sixth", "k7/8/3R4/8/8/8/8/4K3 w - - 0 1", TERM_RANKS, 5, 15},
        {"rook on the eighth", "R6k/8/8/8/8/8/8/4K3 w - - 0 1", TERM_RANKS, 5, 10},
        // Attacks and threats: the knight on two heavy pieces counts once.
        {"knight and rook on queen and rook", "6k1/8/8/1r1q4/8/2N5/8/3R2K1 w - - 0 1", TERM_ATTACKS, 8, 11},
        {"two threats against black", "6k1/8/8/1r1q4/8/2N5/8/3R2K1 w - - 0 1", TERM_DOUBLE_THREATS, 15, 25},
        // Two white knights both attacked by black pawns.
        {"knights on pawn-attacked squares", "4k3/8/8/8/1p4p1/2N2N2/8/4K3 w - - 0 1", TERM_ATTACKED_BY_PAWN, -10,
         -14},
        {"two threats against white", "4k3/8/8/8/1p4p1/2N2N2/8/4K3 w - - 0 1", TERM_DOUBLE_THREATS, -15, -25},
        // Pieces between a slider and the enemy king.
        {"rook behind a pinned knight", "4k3/8/8/4n3/8/8/8/K3R3 w - - 0 1", TERM_LINE_BLOCKER, 2, 5},
        {"bishop behind a pinned rook", "4k3/3r4/8/1B6/8/8/8/K7 w - - 0 1", TERM_LINE_BLOCKER, 15, 25},
        {"queen behind its own knight", "3k4/8/8/8/3N4/8/8/K2Q4 w - - 0 1", TERM_LINE_BLOCKER, 2, 4},
        {"queen behind its own pawn on a diagonal", "7k/8/8/8/3P4/8/1Q6/K7 w - - 0 1", TERM_LINE_BLOCKER, 1, 2},
        {"bishop giving check", "4k3/8/8/1B6/8/8/8/K7 b - - 0 1", TERM_LINE_BLOCKER, 0, 0},
        {"two pieces between", "4k3/8/4p3/4n3/8/8/8/K3R3 w - - 0 1", TERM_LINE_BLOCKER, 0, 0},
        // Enemy king on an edge file with a rook on the next file.
        {"rook on the open g-file", "7k/8/8/8/8/8/8/4K1R1 w - - 0 1", TERM_EDGE_FILE, 5, 20},
        {"rook on the g-file with a pawn", "7k/8/8/8/8/8/6P1/4K1R1 w - - 0 1", TERM_EDGE_FILE, 0, 5},
        // Enemy pawns next to the king that nothing of theirs defends.
        {"loose pawn next to the king", "7k/8/8/3p4/4K3/8/8/8 w - - 0 1", TERM_LOOSE_PAWNS, 0, 5},
        {"pawn defended by a pawn", "7k/8/2p5/3p4/4K3/8/8/8 w - - 0 1", TERM_LOOSE_PAWNS, 0, 0},
        {"pawn defended by a rook", "3r3k/8/8/3p4/4K3/8/8/8 w - - 0 1", TERM_LOOSE_PAWNS, 0, 0},
        // Forward mobility of a knight: b5 (a loose pawn), c6 (a piece even
        // though a pawn defends it) and f5; not e6 (attacked by d7). The
        // black bishop has no free forward square.
        {"knight mobility", "7k/3p4/2b5/1p1p4/3N4/8/8/K7 w - - 0 1", TERM_MOBILITY, 18, 24},
        // Bishop colour: -(0 + 6 / 2) and two undefended black pawns on
        // light squares below the bishop (d3, a4; b3 is defended).
        {"light bishop and black light pawns", "7k/8/8/5B2/p7/1p1p4/8/K7 w - - 0 1", TERM_BISHOP_COLOUR, -3, 1},
        // Blocked pawns: (-3, -10) each.
        {"blocked pawns", "4k3/8/8/8/3p4/3PN3/4P3/4K3 w - - 0 1", TERM_BLOCKED_PAWNS, -3, -10},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PackedScore expected = P(c.opening, c.endgame);
        const PieceTrace a = traced_pieces(c.fen);
        EXPECT_EQ(pair_text(a.term[c.term]), pair_text(expected)) << c.fen;
        const PieceTrace b = traced_pieces(flip_fen(c.fen));
        EXPECT_EQ(pair_text(b.term[c.term]), pair_text(-expected)) << flip_fen(c.fen);
    }
}

// The one colour asymmetry of the piece terms: white's shut-in rook is the
// lower-numbered, black's the higher-numbered, so two rooks on one rank
// beside the king are not mirror images.
TEST(EvalPieces, RookShutInTieBreak) {
    const char* fen = "4k3/8/8/8/8/1P6/8/RRK5 w - - 0 1";  // rooks a1, b1; the pawn is on the b-file
    EXPECT_EQ(pair_text(traced_pieces(fen).term[TERM_ROOK_SHUT_IN]), pair_text(0));  // a1: no pawn above
    EXPECT_TRUE(eval_test::known_colour_asymmetry());
    // Mirrored: black takes b8, with its pawn on b6.
    EXPECT_EQ(pair_text(traced_pieces(flip_fen(fen)).term[TERM_ROOK_SHUT_IN]), pair_text(P(40, 0)));
    EXPECT_TRUE(eval_test::known_colour_asymmetry());
    // Rooks on one file choose mirrored squares.
    traced_pieces("4k3/8/8/8/8/8/R7/RK6 w - - 0 1");
    EXPECT_FALSE(eval_test::known_colour_asymmetry());
}

struct DangerCase {
    const char* what;
    const char* fen;
    int attackers, weight;
    int attack_part;  // weight * scale / 8
    int pieces;       // the attacker's knights, bishops and rooks when it has no queen, else -1
};

// Danger to the black king.
TEST(EvalPieces, KingDanger) {
    const DangerCase cases[] = {
        {"queen and rook", "6k1/5ppp/8/7Q/8/8/8/1K3R2 w - - 0 1", 2, 65, 32, -1},
        {"queen, rook and a pawn", "6k1/5ppp/4P3/7Q/8/8/8/1K3R2 w - - 0 1", 3, 65, 73, -1},
        {"only pawn attacks", "6k1/5ppp/4P3/8/8/8/Q7/1K6 w - - 0 1", 1, 0, 0, -1},
        {"two rooks and a knight, no queen", "6k1/5ppp/8/8/8/N7/8/1K3R1R w - - 0 1", 2, 50, 25, 3},
        {"knight giving check", "4k3/2N5/8/8/8/8/8/4K3 w - - 0 1", 1, 15, 1, 1},
        {"bishop giving check from next door", "4k3/3B4/8/8/8/8/8/Q3K3 w - - 0 1", 0, 0, 0, -1},
        // Sixteen queens around the king: more attackers than the scale
        // has entries; the last entry holds.
        {"sixteen attackers", "8/2QQQQQ1/2Q3Q1/2Q1k1Q1/2Q3Q1/2QQQQQ1/8/K7 w - - 0 1", 16, 640, 4000, -1},
    };
    for (const DangerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PieceTrace t = traced_pieces(c.fen);
        const int shelter = score_opening(eval_test::valid_pawn_entry().black_shelter);
        EXPECT_EQ(t.king_attackers[BLACK], c.attackers);
        EXPECT_EQ(t.king_attack_weight[BLACK], c.weight);
        const int before = c.attack_part + shelter;
        EXPECT_EQ(t.king_danger[BLACK], c.pieces < 0 ? before : before * c.pieces / 8);
        // The white king's danger against the black one, opening half only.
        EXPECT_EQ(t.term[TERM_KING_DANGER], P(t.king_danger[BLACK] - t.king_danger[WHITE], 0));
        const PieceTrace f = traced_pieces(flip_fen(c.fen));
        EXPECT_EQ(f.king_danger[WHITE], t.king_danger[BLACK]);
        EXPECT_EQ(f.king_attackers[WHITE], c.attackers);
    }
    // Without a queen, a danger of 40 (two rooks on the zone, 25, and a
    // shelter of 15) against two rooks and a knight becomes 15.
    const PieceTrace t = traced_pieces("6k1/5p1p/6p1/8/8/N4R1R/5PPP/6K1 w - - 0 1");
    EXPECT_EQ(score_opening(eval_test::valid_pawn_entry().black_shelter), 15);
    EXPECT_EQ(t.king_attack_weight[BLACK], 50);
    EXPECT_EQ(t.king_danger[BLACK], 15);
}

// The complete evaluation's attack maps and checkers are those of the
// attack computation; its line blockers are too, plus the empty squares
// between each checking slider and the king, whose slider is entered at
// the lowest of them.
void expect_maps_and_blockers(const std::string& fen) {
    set_up_cold(fen);
    const PlyState evaluated = *current_ply;
    Square slider_white[64], slider_black[64];
    std::memcpy(slider_white, blocker_slider_white, sizeof slider_white);
    std::memcpy(slider_black, blocker_slider_black, sizeof slider_black);
    compute_attack_info();
    const PlyState* fresh = current_ply;
    EXPECT_EQ(evaluated.white_attacks, fresh->white_attacks);
    EXPECT_EQ(evaluated.black_attacks, fresh->black_attacks);
    EXPECT_EQ(evaluated.white_king_checkers, fresh->white_king_checkers);
    EXPECT_EQ(evaluated.black_king_checkers, fresh->black_king_checkers);

    auto check_side = [&](Bitboard got, Bitboard plain, const Square* got_slider, const Square* plain_slider,
                          Bitboard checkers, int king, Bitboard sliders) {
        Bitboard runs = 0;
        for (Bitboard b = checkers & sliders; b;) {
            const int s = pop_lowest(b);
            const Bitboard between = interposition_mask[king][s] & ~square_bb(s);
            runs |= between;
            if (between) {
                EXPECT_EQ(got_slider[lowest_square(between)], s);
            }
        }
        EXPECT_EQ(got, plain | runs);
        EXPECT_EQ(runs & position.occupied, 0u);
        for (Bitboard b = plain; b;) {
            const int s = pop_lowest(b);
            EXPECT_EQ(got_slider[s], plain_slider[s]);
        }
    };
    const Bitboard* bb = position.piece_bb;
    const Bitboard white_sliders = bb[WHITE_LIGHT_BISHOP] | bb[WHITE_DARK_BISHOP] | bb[WHITE_ROOK] | bb[WHITE_QUEEN];
    const Bitboard black_sliders = bb[BLACK_LIGHT_BISHOP] | bb[BLACK_DARK_BISHOP] | bb[BLACK_ROOK] | bb[BLACK_QUEEN];
    if (bb[BLACK_KING])
        check_side(evaluated.white_line_blockers, fresh->white_line_blockers, slider_white, blocker_slider_white,
                   fresh->black_king_checkers, position.black_king_square, white_sliders);
    if (bb[WHITE_KING])
        check_side(evaluated.black_line_blockers, fresh->black_line_blockers, slider_black, blocker_slider_black,
                   fresh->white_king_checkers, position.white_king_square, black_sliders);
}

std::vector<std::string> symmetry_positions(int crowded, int varied) {
    board_test::Rng rng(91);
    std::vector<std::string> fens = eval_test::data_fens();
    for (int i = 0; i < crowded; ++i) fens.push_back(eval_test::random_crowded_position(rng));
    for (int i = 0; i < varied; ++i) fens.push_back(eval_test::random_position(rng, i % 8 == 0));
    return fens;
}

TEST(EvalPieces, MapsCheckersAndLineBlockers) {
    expect_maps_and_blockers("4k3/8/8/1B6/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(current_ply->white_line_blockers, 0u);  // after the plain computation
    set_up_cold("4k3/8/8/1B6/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(current_ply->white_line_blockers, squares({"c6", "d7"}));
    EXPECT_EQ(blocker_slider_white[sq("c6")], sq("b5"));
    // A queen next to the king has nothing between.
    set_up_cold("4k3/3Q4/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(current_ply->white_line_blockers, 0u);

    for (const std::string& fen : symmetry_positions(2000 / board_test::LOOP_SCALE, 500 / board_test::LOOP_SCALE)) {
        SCOPED_TRACE(fen);
        expect_maps_and_blockers(fen);
        if (::testing::Test::HasFailure()) break;
    }
}

// Every group of terms of a position and of its colour-flipped twin are
// negatives of each other, and so are the counters by side; the maps and
// line blockers mirror. The rook-shut-in group is compared only where the
// tie-break does not decide it.
TEST(EvalPieces, ColourFlipSymmetryOfEveryTerm) {
    int skipped = 0, checked = 0;
    int nonzero[PIECE_TERM_COUNT] = {};
    for (const std::string& fen : symmetry_positions(3000 / board_test::LOOP_SCALE, 1000 / board_test::LOOP_SCALE)) {
        SCOPED_TRACE(fen);
        const PieceTrace a = traced_pieces(fen);
        const PlyState pa = *current_ply;
        const bool asymmetric = eval_test::known_colour_asymmetry();
        const PieceTrace b = traced_pieces(flip_fen(fen));
        const PlyState pb = *current_ply;
        ASSERT_EQ(asymmetric, eval_test::known_colour_asymmetry());
        for (int t = 0; t < PIECE_TERM_COUNT; ++t) {
            if (t == TERM_ROOK_SHUT_IN && asymmetric) continue;
            EXPECT_EQ(pair_text(a.term[t]), pair_text(-b.term[t])) << "term " << t;
            nonzero[t] += a.term[t] != 0;
        }
        for (int side : {BLACK, WHITE}) {
            EXPECT_EQ(a.king_attackers[side], b.king_attackers[1 - side]);
            EXPECT_EQ(a.king_attack_weight[side], b.king_attack_weight[1 - side]);
            EXPECT_EQ(a.king_danger[side], b.king_danger[1 - side]);
            EXPECT_EQ(a.threats[side], b.threats[1 - side]);
        }
        EXPECT_EQ(pa.white_line_blockers, flip_bb(pb.black_line_blockers));
        EXPECT_EQ(pa.black_line_blockers, flip_bb(pb.white_line_blockers));
        EXPECT_EQ(pa.white_attacks, flip_bb(pb.black_attacks));
        EXPECT_EQ(pa.white_king_checkers, flip_bb(pb.black_king_checkers));
        skipped += asymmetric;
        ++checked;
        if (::testing::Test::HasFailure()) break;
    }
    // The tie-break is rare, and every group of terms was exercised.
    EXPECT_GT(skipped, 0);
    EXPECT_LT(skipped, checked / 20);
    for (int t = 0; t < PIECE_TERM_COUNT; ++t) EXPECT_GT(nonzero[t], 5) << "term " << t;
}

// The traced and the plain evaluation are one computation.
TEST(EvalPieces, TraceSumsToTheScore) {
    for (const std::string& fen : symmetry_positions(300, 100)) {
        set_up_cold(fen);
        const PawnEntry& entry = eval_test::valid_pawn_entry();
        PieceTrace trace;
        const PackedScore traced = evaluate_pieces_traced(entry, trace);
        PackedScore sum = 0;
        for (PackedScore term : trace.term) sum += term;
        EXPECT_EQ(traced, sum) << fen;
        EXPECT_EQ(evaluate_pieces(entry), traced) << fen;
    }
}

}  // namespace

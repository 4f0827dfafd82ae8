// Attack maps, checkers and line blockers against a square-by-square
// recomputation, the worked examples, and colour-flipped positions.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "board_test_util.h"

using namespace board_test;

namespace {

// What the recomputation expects for one position. Checkers are indexed by the side whose king is
// attacked, while blockers and slider_of are indexed by the side that owns the slider.
struct Maps {
    Bitboard attacks[2];     // by side (BLACK = 0, WHITE = 1)
    Bitboard checkers[2];    // pieces of the other side attacking this side's king
    Bitboard blockers[2];    // blockers between this side's sliders and the other king
    // Indexed by the blocker's square. It means something only where blockers[side] has that bit;
    // other entries stay zero, which is also a valid square number.
    Square slider_of[2][64];
};

// File and rank are tested apart because a step off the h-file would otherwise land on the a-file
// of the next rank.
bool inside(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Squares a piece on s attacks, traced step by step over the board array.
Bitboard naive_attacks(int s, PieceCode c) {
    const int f = file_of(s), r = rank_of(s);
    Bitboard set = 0;
    auto leap = [&](int df, int dr) {
        if (inside(f + df, r + dr)) set |= square_bb(8 * (r + dr) + f + df);
    };
    auto slide = [&](int df, int dr) {
        // The first occupied square is added before the ray stops, whichever colour stands there,
        // so a side's own defended pieces count as attacked.
        for (int ff = f + df, rr = r + dr; inside(ff, rr); ff += df, rr += dr) {
            set |= square_bb(8 * rr + ff);
            if (position.board[8 * rr + ff]) break;
        }
    };
    switch (c & 7) {
        // Bit 8 of the code marks black, whose pawns attack towards lower ranks. Pushes are no
        // attacks and are left out.
        case 1: leap(-1, c & 8 ? -1 : 1), leap(1, c & 8 ? -1 : 1); break;
        case 2:
            for (int df : {-2, -1, 1, 2})
                for (int dr : {-2, -1, 1, 2})
                    if (df * df != dr * dr) leap(df, dr);
            break;
        case 3:
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr)
                    if (df || dr) leap(df, dr);
            break;
        default:
            // Kinds 4 and 5 slide diagonally, 6 straight, and 7 passes both tests. Empty squares
            // never get here, since naive_maps skips them.
            if ((c & 7) != 6) slide(1, 1), slide(1, -1), slide(-1, 1), slide(-1, -1);
            if ((c & 7) >= 6) slide(1, 0), slide(-1, 0), slide(0, 1), slide(0, -1);
    }
    return set;
}

Maps naive_maps() {
    Maps m;
    std::memset(&m, 0, sizeof m);
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = position.board[s];
        if (!c) continue;
        const int side = c & 8 ? BLACK : WHITE;
        const Bitboard a = naive_attacks(s, c);
        m.attacks[side] |= a;
        // Empty when the other side has no king; then no checker is recorded and the line search
        // below is skipped before lowest_square would need a bit.
        const Bitboard enemy_king = position.piece_bb[side == WHITE ? BLACK_KING : WHITE_KING];
        if (a & enemy_king) m.checkers[1 - side] |= square_bb(s);
        const int kind = c & 7;
        // A slider that already attacks the king has nothing in between, so it can have no
        // blocker.
        if (kind < 4 || !enemy_king || (a & enemy_king)) continue;
        const int k = lowest_square(enemy_king);
        const int df = file_of(k) - file_of(s), dr = rank_of(k) - rank_of(s);
        const bool diagonal = df * df == dr * dr, straight = df == 0 || dr == 0;
        if (!((diagonal && kind != 6) || (straight && kind >= 6))) continue;
        // The signs give one step towards the king. From e1 to e8, df = 0 and dr = 7 become (0,
        // 1), visiting e2 to e7. The alignment test above guarantees that the loop meets k, so it
        // needs no board check.
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        int between = 0, blocker = -1;
        for (int ff = file_of(s) + sf, rr = rank_of(s) + sr; 8 * rr + ff != k; ff += sf, rr += sr)
            if (position.board[8 * rr + ff]) ++between, blocker = 8 * rr + ff;
        // Exactly one piece of either colour makes a blocker; with two, removing one would still
        // leave the line closed.
        if (between == 1) {
            m.blockers[side] |= square_bb(blocker);
            m.slider_of[side][blocker] = Square(s);
        }
    }
    return m;
}

void expect_maps_match(const std::string& fen) {
    compute_attack_info();
    const Maps m = naive_maps();
    const PlyState* st = current_ply;
    EXPECT_EQ(st->white_attacks, m.attacks[WHITE]) << fen;
    EXPECT_EQ(st->black_attacks, m.attacks[BLACK]) << fen;
    EXPECT_EQ(st->white_king_checkers, m.checkers[WHITE]) << fen;
    EXPECT_EQ(st->black_king_checkers, m.checkers[BLACK]) << fen;
    EXPECT_EQ(st->white_line_blockers, m.blockers[WHITE]) << fen;
    EXPECT_EQ(st->black_line_blockers, m.blockers[BLACK]) << fen;
    // Slider entries are compared only for squares in the blocker set, because the table may hold
    // leftovers elsewhere.
    for (Bitboard b = st->white_line_blockers; b;) {
        const int s = pop_lowest(b);
        EXPECT_EQ(blocker_slider_white[s], m.slider_of[WHITE][s]) << fen;
    }
    for (Bitboard b = st->black_line_blockers; b;) {
        const int s = pop_lowest(b);
        EXPECT_EQ(blocker_slider_black[s], m.slider_of[BLACK][s]) << fen;
    }
}

std::vector<std::string> epd_fens() { return test_fens("perft.epd"); }

// A random placement with both kings, written as FEN.
std::string random_fen(Rng& rng) {
    char board[64];
    std::memset(board, 0, sizeof board);
    const char letters[] = "PNBRQpnbrq";
    int wk = rng.below(64), bk;
    // Only equal squares are redrawn, so the kings may stand side by side and attack each other,
    // which the maps must handle too.
    do bk = rng.below(64); while (bk == wk);
    board[wk] = 'K';
    board[bk] = 'k';
    const int count = 2 + rng.below(24);
    for (int i = 0; i < count; ++i) {
        const int s = rng.below(64);
        // An occupied square is passed over, so fewer than count pieces may be placed. Pawns may
        // land on the first or last rank.
        if (!board[s]) board[s] = letters[rng.below(10)];
    }
    std::string fen;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const char c = board[8 * r + f];
            if (!c) { ++empty; continue; }
            if (empty) fen += char('0' + empty), empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (r) fen += '/';
    }
    return fen + (rng.below(2) ? " w" : " b") + " - - 0 1";
}

}  // namespace

TEST(BoardAttacks, WorkedExamples) {
    set_up("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    compute_attack_info();
    // The corner rooks are the only white pieces that nothing defends, hence a1 and h1 are missing
    // from the first rank.
    EXPECT_EQ(current_ply->white_attacks, RANK_2 | RANK_3 | (RANK_1 & ~squares({"a1", "h1"})));
    EXPECT_EQ(current_ply->white_king_checkers | current_ply->black_king_checkers, 0u);
    EXPECT_EQ(current_ply->white_line_blockers | current_ply->black_line_blockers, 0u);

    set_up("4k3/8/8/4n3/8/8/8/K3R3 w - - 0 1");
    EXPECT_EQ(current_ply->white_line_blockers, squares({"e5"}));
    EXPECT_EQ(blocker_slider_white[sq("e5")], sq("e1"));
    set_up("4k3/8/4p3/4n3/8/8/8/K3R3 w - - 0 1");
    // Knight and pawn both stand between rook and king, so neither is a blocker.
    EXPECT_EQ(current_ply->white_line_blockers, 0u);

    set_up("4k3/8/8/1B6/8/8/8/K7 b - - 0 1");
    // The set-up's complete evaluation also enters the empty squares between
    // a checking slider and the king; this example is about the attack
    // computation alone.
    compute_attack_info();
    EXPECT_EQ(current_ply->black_king_checkers, squares({"b5"}));
    EXPECT_EQ(current_ply->white_line_blockers, 0u);

    set_up("8/8/8/4k3/4K3/8/8/8 w - - 0 1");
    EXPECT_EQ(current_ply->white_king_checkers, squares({"e5"}));
    EXPECT_EQ(current_ply->black_king_checkers, squares({"e4"}));

    set_up("4k3/8/8/3p4/4K3/8/8/8 w - - 0 1");
    EXPECT_EQ(current_ply->white_king_checkers, squares({"d5"}));

    // A missing king attacks nothing and has no checkers.
    set_up("8/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(current_ply->black_attacks, 0u);
    EXPECT_EQ(current_ply->black_king_checkers, 0u);
    EXPECT_EQ(current_ply->white_line_blockers, 0u);
}

TEST(BoardAttacks, MatchRecomputationAndMirror) {
    std::vector<std::string> fens = epd_fens();
    // Keeps a shortened position file from quietly weakening the test.
    ASSERT_GT(fens.size(), 20u);
    Rng rng(777);
    for (int i = 0; i < 3000 / LOOP_SCALE; ++i) fens.push_back(random_fen(rng));
    for (const std::string& fen : fens) {
        set_up(fen);
        expect_maps_match(fen);
        // Copied by value, since the mirrored set-up below changes what current_ply shows.
        const PlyState here = *current_ply;
        set_up(flip_fen(fen));
        expect_maps_match(flip_fen(fen));
        // Flipping swaps the colours as well as the ranks, so each white map must equal the
        // flipped black map of the first position, and the reverse.
        EXPECT_EQ(current_ply->white_attacks, flip_bb(here.black_attacks)) << fen;
        EXPECT_EQ(current_ply->black_attacks, flip_bb(here.white_attacks)) << fen;
        EXPECT_EQ(current_ply->white_king_checkers, flip_bb(here.black_king_checkers)) << fen;
        EXPECT_EQ(current_ply->black_king_checkers, flip_bb(here.white_king_checkers)) << fen;
        EXPECT_EQ(current_ply->white_line_blockers, flip_bb(here.black_line_blockers)) << fen;
        EXPECT_EQ(current_ply->black_line_blockers, flip_bb(here.white_line_blockers)) << fen;
        if (HasFailure()) break;
    }
}

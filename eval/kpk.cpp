#include "eval/kpk.h"

#include <cstring>

#include "board/tables.h"

uint8_t kpk_bitbase_pawn_side_to_move[KPK_BITBASE_SIZE];
uint8_t kpk_bitbase_defender_to_move[KPK_BITBASE_SIZE];

namespace {

// The analysis works on sets of defending-king squares: for one pawn square
// and one white king square, a bitboard of the black king squares that are
// won. Pawn moves only go forward, so pawn squares are solved from rank 7
// down, each one a king-moves-only fixed point whose pawn moves lead into
// squares already solved.

// Squares next to any square of b.
constexpr Bitboard king_spread(Bitboard b) {
    const Bitboard sideways = ((b << 1) & ~FILE_A) | ((b >> 1) & ~FILE_H);
    const Bitboard row = b | sideways;
    return sideways | (row << 8) | (row >> 8);
}

constexpr Bitboard king_steps(int sq) { return king_spread(square_bb(sq)); }

constexpr Bitboard white_pawn_attacks(int sq) {
    const Bitboard b = square_bb(sq);
    return ((b << 7) & ~FILE_H) | ((b << 9) & ~FILE_A);
}

// Rook or queen attacks from sq with the white king as the only blocker (the
// black king never shields the squares behind it from a check).
Bitboard slider_attacks(int sq, int blocker, bool diagonals) {
    static constexpr int STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                        {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    Bitboard attacks = 0;
    for (int d = 0; d < (diagonals ? 8 : 4); ++d) {
        int f = file_of(sq) + STEPS[d][0], r = rank_of(sq) + STEPS[d][1];
        for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += STEPS[d][0], r += STEPS[d][1]) {
            const int to = r * 8 + f;
            attacks |= square_bb(to);
            if (to == blocker) break;
        }
    }
    return attacks;
}

// Black king squares allowed with the white king on wk and the pawn on p,
// black to move: not on the pawn, not on or next to the white king.
Bitboard legal_defender_to_move(int wk, int p) {
    if (wk == p) return 0;
    return ~(square_bb(wk) | king_steps(wk) | square_bb(p));
}

// With white to move the black king may not stand in the pawn's attack either.
Bitboard legal_pawn_side_to_move(int wk, int p) {
    return legal_defender_to_move(wk, p) & ~white_pawn_attacks(p);
}

// Black king squares (black to move) from which a white piece just promoted
// on q, with the white king on wk, wins: black can neither take it nor is
// stalemated. Kings or the piece on one square, or adjacent kings, never win.
Bitboard promoted_piece_wins(int wk, int q, bool diagonals) {
    if (wk == q) return 0;
    const Bitboard attacks = slider_attacks(q, wk, diagonals);
    const Bitboard guarded = king_steps(wk);
    Bitboard wins = 0;
    for (int bk = 0; bk < 64; ++bk) {
        if (bk == q || bk == wk || (guarded & square_bb(bk))) continue;
        const Bitboard steps = king_steps(bk);
        const bool takes_piece = (steps & square_bb(q)) && !(guarded & square_bb(q));
        if (takes_piece) continue;
        const Bitboard moves = steps & ~guarded & ~attacks & ~square_bb(q);
        const bool in_check = attacks & square_bb(bk);
        if (moves || in_check) wins |= square_bb(bk);
    }
    return wins;
}

// Won black king squares by pawn square and white king square.
Bitboard won_pawn_side_to_move[64][64];
Bitboard won_defender_to_move[64][64];

// The black-to-move won set for one white king square, given the
// white-to-move won set of the same king and pawn squares: every legal black
// move (taking the pawn draws at once) must reach a won position; with no
// move at all black is mated (in check) or stalemated.
Bitboard defender_to_move_set(int wk, int p, Bitboard white_wins) {
    if (wk == p) return 0;
    const Bitboard pawn_checks = white_pawn_attacks(p);
    const Bitboard safe = ~(square_bb(wk) | king_steps(wk) | pawn_checks);
    const Bitboard escapes = safe & ~white_wins;
    return ~king_spread(escapes) & (king_spread(safe) | pawn_checks) &
           legal_defender_to_move(wk, p);
}

void solve_pawn_square(int p) {
    const int q = p + 8;
    Bitboard pawn_moves[64];
    for (int wk = 0; wk < 64; ++wk) {
        Bitboard wins = 0;
        if (wk != p && wk != q) {
            if (rank_of(p) == 6) {
                wins = promoted_piece_wins(wk, q, true) | promoted_piece_wins(wk, q, false);
            } else {
                wins = won_defender_to_move[q][wk];
                if (rank_of(p) == 1 && wk != q + 8)
                    wins |= won_defender_to_move[q + 8][wk] & ~square_bb(q);
            }
        }
        pawn_moves[wk] = wins & legal_pawn_side_to_move(wk, p);
    }

    Bitboard* white = won_pawn_side_to_move[p];
    Bitboard* black = won_defender_to_move[p];
    std::memcpy(white, pawn_moves, sizeof pawn_moves);
    for (;;) {
        for (int wk = 0; wk < 64; ++wk) black[wk] = defender_to_move_set(wk, p, white[wk]);
        bool changed = false;
        for (int wk = 0; wk < 64; ++wk) {
            Bitboard wins = pawn_moves[wk];
            for (Bitboard steps = king_steps(wk); steps; steps &= steps - 1)
                wins |= black[__builtin_ctzll(steps)];
            wins &= legal_pawn_side_to_move(wk, p);
            if (wins != white[wk]) {
                white[wk] = wins;
                changed = true;
            }
        }
        if (!changed) break;
    }
}

}  // namespace

void init_kpk_bitbases() {
    for (int p = 55; p >= 8; --p) solve_pawn_square(p);

    std::memset(kpk_bitbase_pawn_side_to_move, 0, sizeof kpk_bitbase_pawn_side_to_move);
    std::memset(kpk_bitbase_defender_to_move, 0, sizeof kpk_bitbase_defender_to_move);
    for (int p = 8; p < 56; ++p)
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk) {
                const uint8_t bit = uint8_t(1u << file_of(p));
                if (won_pawn_side_to_move[p][wk] & square_bb(bk))
                    kpk_bitbase_pawn_side_to_move[kpk_index(wk, bk, p)] |= bit;
                if (won_defender_to_move[p][wk] & square_bb(bk))
                    kpk_bitbase_defender_to_move[kpk_index(wk, bk, p)] |= bit;
            }
}

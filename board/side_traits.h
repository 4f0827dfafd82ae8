// What differs between white and black, derived from the side: piece-board
// slots and piece codes, pawn directions and rank masks, the king square and
// the record fields of each side. The generators, make, the search and the
// evaluation all take their side constants from here.
#pragma once

#include "board/state.h"
#include "board/tables.h"
#include "board/types.h"

template <Side S>
struct SideTraits {
    static constexpr bool WHITE_SIDE = S == WHITE;
    static constexpr int OWN = WHITE_SIDE ? WHITE_PIECES : BLACK_PIECES;
    static constexpr int ENEMY = WHITE_SIDE ? BLACK_PIECES : WHITE_PIECES;
    static constexpr int OFFSET = WHITE_SIDE ? 0 : BLACK_OFFSET;
    static constexpr PieceCode PAWN = PieceCode(OFFSET + WHITE_PAWN);
    static constexpr PieceCode KNIGHT = PieceCode(OFFSET + WHITE_KNIGHT);
    static constexpr PieceCode KING = PieceCode(OFFSET + WHITE_KING);
    static constexpr PieceCode LIGHT_BISHOP = PieceCode(OFFSET + WHITE_LIGHT_BISHOP);
    static constexpr PieceCode DARK_BISHOP = PieceCode(OFFSET + WHITE_DARK_BISHOP);
    static constexpr PieceCode ROOK = PieceCode(OFFSET + WHITE_ROOK);
    static constexpr PieceCode QUEEN = PieceCode(OFFSET + WHITE_QUEEN);
    static constexpr PieceCode ENEMY_PAWN = PieceCode((OFFSET ^ BLACK_OFFSET) + WHITE_PAWN);
    static constexpr PieceCode ENEMY_KING = PieceCode((OFFSET ^ BLACK_OFFSET) + WHITE_KING);
    // The own and the enemy code of a white piece code.
    static constexpr PieceCode own(PieceCode white_code) { return PieceCode(OFFSET + white_code); }
    static constexpr PieceCode enemy(PieceCode white_code) { return PieceCode((OFFSET ^ BLACK_OFFSET) + white_code); }
    static constexpr int UP = WHITE_SIDE ? 8 : -8;
    // Pawns on their own first or last rank do not move.
    static constexpr Bitboard MOVING_PAWN_RANKS = ~(RANK_1 | RANK_8);
    static constexpr Bitboard START_RANK = WHITE_SIDE ? RANK_2 : RANK_7;
    static constexpr Bitboard SEVENTH_RANK = WHITE_SIDE ? RANK_7 : RANK_2;
    static constexpr Bitboard LAST_RANK = WHITE_SIDE ? RANK_8 : RANK_1;

    static int king_square() { return WHITE_SIDE ? position.white_king_square : position.black_king_square; }
    static int enemy_king_square() { return WHITE_SIDE ? position.black_king_square : position.white_king_square; }
    static Bitboard own_attacks(const PlyState* st) { return WHITE_SIDE ? st->white_attacks : st->black_attacks; }
    static Bitboard enemy_attacks(const PlyState* st) { return WHITE_SIDE ? st->black_attacks : st->white_attacks; }
    static Bitboard own_line_blockers(const PlyState* st) {
        return WHITE_SIDE ? st->white_line_blockers : st->black_line_blockers;
    }
    static Bitboard own_checkers(const PlyState* st) {
        return WHITE_SIDE ? st->white_king_checkers : st->black_king_checkers;
    }
    static Bitboard enemy_checkers(const PlyState* st) {
        return WHITE_SIDE ? st->black_king_checkers : st->white_king_checkers;
    }
    static Bitboard pawns() { return position.piece_bb[PAWN] & MOVING_PAWN_RANKS; }
    // Squares a pawn of this side attacks from the squares of b.
    static constexpr Bitboard pawn_attacks_toward_a(Bitboard b) { return WHITE_SIDE ? (b & ~FILE_A) << 7 : (b & ~FILE_A) >> 9; }
    static constexpr Bitboard pawn_attacks_toward_h(Bitboard b) { return WHITE_SIDE ? (b & ~FILE_H) << 9 : (b & ~FILE_H) >> 7; }
    static constexpr Bitboard push(Bitboard b) { return WHITE_SIDE ? b << 8 : b >> 8; }
    // The squares from which a pawn of this side attacks sq.
    static Bitboard pawn_attackers(int sq) { return WHITE_SIDE ? pawn_attackers_white[sq] : pawn_attackers_black[sq]; }
};

// Board geometry seen from one side: ranks counted from its own first rank,
// forward and backward sets and the nearest square ahead, over the board's
// side traits.
#pragma once

#include "board/side_traits.h"
#include "board/tables.h"
#include "board/types.h"

namespace side_geometry {

// piece_bb slots of side S: the colour set, then pawn, knight, ... at
// own_slot + piece code.
template <Side S>
constexpr int own_slot() { return SideTraits<S>::OFFSET; }

// Number of squares in a set. Both programs are built for processors
// without a popcount instruction, where the builtin becomes a library call;
// the evaluation counts often enough that the inline form pays. The
// compiler turns this form into the instruction in the functions built for
// processors that have it (POPCOUNT_VERSIONS).
constexpr int count_squares(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return int((b * 0x0101010101010101ULL) >> 56);
}

// Rank index counted from side S's first rank.
template <Side S>
constexpr int relative_rank(int sq) { return S == WHITE ? rank_of(sq) : 7 - rank_of(sq); }

// One whole rank, counted from side S's first rank; off the board it is
// empty, so squares in front of or behind a pawn on the edge ranks never wrap.
template <Side S>
constexpr Bitboard relative_rank_bb(int relative) {
    return relative >= 0 && relative < 8 ? RANK_1 << (8 * (S == WHITE ? relative : 7 - relative)) : 0;
}

// The ranks beyond (toward the enemy) and behind the square's own rank.
template <Side S>
inline Bitboard ranks_forward(int sq) { return S == WHITE ? ranks_above[rank_of(sq)] : ranks_below[rank_of(sq)]; }
template <Side S>
inline Bitboard ranks_backward(int sq) { return S == WHITE ? ranks_below[rank_of(sq)] : ranks_above[rank_of(sq)]; }

// The squares of the file ahead of sq, toward the enemy.
template <Side S>
inline Bitboard file_ahead(int sq) { return S == WHITE ? file_ahead_white[sq] : file_ahead_black[sq]; }

// Of a non-empty set of squares on one file ahead of a piece, the one
// nearest to it; also the most backward square of any set.
template <Side S>
inline int nearest_ahead(Bitboard b) { return S == WHITE ? lowest_square(b) : highest_square(b); }
// The most advanced square of a non-empty set.
template <Side S>
inline int most_advanced(Bitboard b) { return S == WHITE ? highest_square(b) : lowest_square(b); }

// Each square one step forward; pieces on the last rank step off the board.
template <Side S>
constexpr Bitboard step_forward(Bitboard b) { return SideTraits<S>::push(b); }

// The squares from which a pawn of side S attacks sq.
template <Side S>
inline Bitboard pawn_attackers_of(int sq) { return SideTraits<S>::pawn_attackers(sq); }

// Squares attacked by the pawns of side S.
template <Side S>
constexpr Bitboard pawn_attack_set(Bitboard pawns) {
    return SideTraits<S>::pawn_attacks_toward_a(pawns) | SideTraits<S>::pawn_attacks_toward_h(pawns);
}

}  // namespace side_geometry

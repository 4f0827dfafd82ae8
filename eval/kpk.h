// King and pawn against king: which placements the side with the pawn wins.
//
// The pawn side is taken as white; a black pawn is probed through squares
// turned by 180 degrees (s -> 63 - s for both kings and the pawn). A byte
// covers one pair of king squares and one pawn rank; bit f is the pawn's file.
// Won means the pawn side forces a promotion (to a queen, or to a rook where
// a queen would stalemate) after which the defending king can neither take
// the new piece at once nor is stalemated.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr int KPK_BITBASE_SIZE = 64 * 64 * 6;

// The side with the pawn to move.
extern uint8_t kpk_bitbase_pawn_side_to_move[KPK_BITBASE_SIZE];
// The defending side to move.
extern uint8_t kpk_bitbase_defender_to_move[KPK_BITBASE_SIZE];

// Byte index for a pawn on ranks 2 to 7.
constexpr int kpk_index(int pawn_side_king, int other_king, int pawn) {
    return 384 * pawn_side_king + 6 * other_king + (rank_of(pawn) - 1);
}

// The square seen from the other side of the board (for a black pawn).
constexpr int kpk_mirror(int sq) { return 63 - sq; }

// A pawn on rank 1 or 8 has no entry and reads as not won.
inline bool kpk_probe(const uint8_t* bitbase, int pawn_side_king, int other_king, int pawn) {
    const int r = rank_of(pawn);
    if (r < 1 || r > 6) return false;
    return (bitbase[kpk_index(pawn_side_king, other_king, pawn)] >> file_of(pawn)) & 1;
}

inline bool kpk_probe_pawn_side_to_move(int pawn_side_king, int other_king, int pawn) {
    return kpk_probe(kpk_bitbase_pawn_side_to_move, pawn_side_king, other_king, pawn);
}

inline bool kpk_probe_defender_to_move(int pawn_side_king, int other_king, int pawn) {
    return kpk_probe(kpk_bitbase_defender_to_move, pawn_side_king, other_king, pawn);
}

// Solves the ending by retrograde analysis and fills both bitbases.
void init_kpk_bitbases();

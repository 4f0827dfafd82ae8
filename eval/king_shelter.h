// King-shelter table: for each king file, the three pawn files that shelter
// the king and the penalties by pawn rank for shelter, storm and the
// diagonal toward the centre.
#pragma once

#include <cstdint>

#include "board/types.h"

struct KingShelterRow {
    // Toward the nearer edge, the king's file (shifted inward on the edge
    // files), toward the centre.
    Bitboard files[3];
    // By the rank index of the own shelter pawn on each file (0 = none).
    uint8_t shelter[3][8];
    // By the rank index of the enemy's most advanced pawn on each file (0 = none).
    uint8_t storm[3][8];
    // By the rank index of the nearest own pawn on the diagonals toward the centre.
    uint8_t diagonal[8];
    // A shelter sum of empty_shelter_sum counts as empty_shelter_value.
    uint8_t empty_shelter_sum;
    uint8_t empty_shelter_value;
};

// Rank indices are white's; black passes 7 - rank, so one row serves both.
extern KingShelterRow king_shelter[8];

void init_king_shelter();

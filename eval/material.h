// The material table: value, scale and flags for every combination of piece
// counts that the material index covers.
#pragma once

#include <cstdint>

#include "board/types.h"

struct MaterialEntry {
    int16_t value;   // material balance, white's point of view
    uint8_t scale;   // multiplier of the final evaluation in 1/128
    uint8_t flags;   // MATERIAL_FLAG_* bits, copied into PlyState.material_flags
};

// Side has a knight, bishop, rook or queen; a lone minor does not count while
// neither side has more than four pawns.
constexpr uint8_t MATERIAL_FLAG_BLACK_PIECES = 0x01;
constexpr uint8_t MATERIAL_FLAG_WHITE_PIECES = 0x02;
// Ending class, a three-bit field.
constexpr uint8_t MATERIAL_FLAG_CLASS = 0x1c;
constexpr uint8_t MATERIAL_CLASS_QUEENS = 0x04;  // one queen each, nothing else but pawns
constexpr uint8_t MATERIAL_CLASS_ROOKS = 0x08;   // one rook each, nothing else but pawns
constexpr uint8_t MATERIAL_CLASS_KPK = 0x1c;     // no pieces and a single pawn
// Side's only piece is one knight or bishop (pawns any).
constexpr uint8_t MATERIAL_FLAG_WHITE_RECOGNIZER = 0x20;
constexpr uint8_t MATERIAL_FLAG_BLACK_RECOGNIZER = 0x40;
// No pawns; one side has exactly bishop and knight, the other no piece.
constexpr uint8_t MATERIAL_FLAG_MATING_DRIVE = 0x80;

constexpr uint32_t MATERIAL_INDEX_SHIFT = 8;
constexpr uint32_t MATERIAL_INDEX_MASK = 0x7ffff;

extern MaterialEntry material_table[MATERIAL_TABLE_SIZE];

// The table index carried in a material word (valid while MATERIAL_UNUSUAL
// is clear).
constexpr uint32_t material_index(uint32_t material_word) {
    return (material_word >> MATERIAL_INDEX_SHIFT) & MATERIAL_INDEX_MASK;
}

void init_material_table();

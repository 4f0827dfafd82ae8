// History of quiet moves by moving piece and destination, and the two killer
// moves of each record: the search updates them, the quiet-move generators
// and the move picker read them.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr uint16_t HISTORY_START = 2048;
// The ceiling that a raise approaches.
constexpr uint32_t HISTORY_CEILING = 0xff00;
// Depths beyond this (deep extensions) weigh like it, which keeps a raise at
// or below the ceiling and a lower at or above 0.
constexpr int32_t HISTORY_MAX_DEPTH = 256;

extern uint16_t history_table[16][64];

void history_reset();

inline uint32_t history_depth(int32_t depth) {
    return uint32_t(depth > HISTORY_MAX_DEPTH ? HISTORY_MAX_DEPTH : depth);
}

// A quiet move that failed high (or a quiet best move of a PV node).
inline void history_raise(PieceCode piece, int to, int32_t depth) {
    const uint32_t h = history_table[piece][to];
    history_table[piece][to] = uint16_t(h + (((HISTORY_CEILING - h) * history_depth(depth)) >> 8));
}

// A quiet move that was searched and failed low.
inline void history_lower(PieceCode piece, int to, int32_t depth) {
    const uint32_t h = history_table[piece][to];
    history_table[piece][to] = uint16_t(h - ((history_depth(depth) * h) >> 8));
}

// The killers of a record after a quiet move failed high there: the move
// becomes the first killer unless it already is.
inline void killers_update(PlyState* record, Move m) {
    if (m == record->killer1) return;
    record->killer2 = record->killer1;
    record->killer1 = m;
}

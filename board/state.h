// The one position of the engine, its per-ply records, the repetition list
// and the node counters.
#pragma once

#include "board/types.h"

constexpr int PLY_STACK_SIZE = 1026;
constexpr int REPETITION_KEYS_SIZE = 1056;
// Set-up and the search start clear this many records from slot 0.
constexpr int CLEARED_RECORDS = 256;

constexpr uint64_t PAWN_KEY_BASE = 0x74d3c012a8bf965eULL;

extern Position position;
extern PlyState ply_stack[PLY_STACK_SIZE];
extern PlyState* current_ply;

extern uint64_t repetition_keys[REPETITION_KEYS_SIZE];
extern int32_t repetition_top;

extern uint64_t nodes_white_moves;
extern uint64_t nodes_black_moves;
extern uint64_t nodes_null_moves;

extern const uint32_t material_increment[16];

inline uint64_t total_nodes() { return nodes_white_moves + nodes_black_moves + nodes_null_moves; }

void reset_node_counters();

// Clears slots 0..255 and points current_ply at slot 0.
void clear_records();

// The draw rule of the repetition tests: the fifty-move clock, or an earlier
// occurrence of the current key with the same side to move inside the clock's
// window (the position two plies back can never be the same).
bool is_repetition_draw();

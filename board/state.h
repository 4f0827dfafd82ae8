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

// The records, with a zeroed guard record just below slot 0: whatever reads
// the parent of slot 0 (the evaluation at set-up does) reads zeros instead
// of memory outside the stack.
struct PlyStorage {
    PlyState guard;
    PlyState records[PLY_STACK_SIZE];
};
extern PlyStorage ply_storage;
inline constexpr PlyState* ply_stack = ply_storage.records;
extern PlyState* current_ply;

extern uint64_t repetition_keys[REPETITION_KEYS_SIZE];
extern int32_t repetition_top;

extern uint64_t nodes_white_moves;
extern uint64_t nodes_black_moves;
extern uint64_t nodes_null_moves;

extern const uint32_t material_increment[16];

inline uint64_t total_nodes() { return nodes_white_moves + nodes_black_moves + nodes_null_moves; }

void reset_node_counters();

// Keeps the game inside the record stack and the key list: when a long game
// reaches the reserve mark, the records since the last irreversible move
// (clock + 1 of them) move down to slot 0 and the key list is rebuilt from
// them. Older positions can never repeat.
constexpr int GAME_RESERVE_MARK = 1000;
void compact_game_records();

// Clears slots 0..255 and points current_ply at slot 0.
void clear_records();

// The draw rule of the repetition tests: the fifty-move clock, or an earlier
// occurrence of the current key with the same side to move inside the clock's
// window (the position two plies back can never be the same).
bool is_repetition_draw();

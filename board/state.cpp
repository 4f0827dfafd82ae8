/*
 * Owns the global position, its ply records, repetition keys and node counters, and keeps records
 * and keys in step when a long game is compacted.
 */
#include "board/state.h"

#include <cstring>

Position position;
PlyStorage ply_storage;
PlyState* current_ply = &ply_stack[0];

uint64_t repetition_keys[REPETITION_KEYS_SIZE];
int32_t repetition_top;

uint64_t nodes_white_moves;
uint64_t nodes_black_moves;
uint64_t nodes_null_moves;

// index weight x 256 + phase, by piece code
const uint32_t material_increment[16] = {
    0,       0x144000, 0x24001, 0, 0x2401, 0x4801,  0x403, 0x106,
    0,       0xb64000, 0x6c001, 0, 0x9001, 0x12001, 0xc03, 0x206,
};

void reset_node_counters() {
    nodes_white_moves = 0;
    nodes_black_moves = 0;
    nodes_null_moves = 0;
}

void clear_records() {
    std::memset(ply_stack, 0, sizeof(PlyState) * CLEARED_RECORDS);
    current_ply = &ply_stack[0];
}

void compact_game_records() {
    const int slot = int(current_ply - ply_stack);
    int keep = current_ply->halfmove_clock + 1;
    // The clock can exceed the number of records held when the game began from a set-up with a
    // running clock, so the count is capped.
    if (keep > slot + 1) keep = slot + 1;
    // Slot 1000 with clock 30 keeps 31 records: first is 970, and records 970 to 1000 move to 0 to
    // 30.
    const int first = slot + 1 - keep;
    if (first > 0) std::memmove(ply_stack, ply_stack + first, sizeof(PlyState) * size_t(keep));
    current_ply = ply_stack + keep - 1;
    for (int i = 0; i < keep; ++i) repetition_keys[i] = ply_stack[i].key;
    repetition_top = keep - 1;
}

bool is_repetition_draw() {
    const int clock = current_ply->halfmove_clock;
    if (clock >= 100) return true;
    if (clock < 4) return false;
    const uint64_t key = current_ply->key;
    // The clock can reach back further than the stored keys, so repetition_top bounds the scan as
    // well.
    for (int i = 4; i <= clock && i <= repetition_top; i += 2)
        if (repetition_keys[repetition_top - i] == key) return true;
    return false;
}

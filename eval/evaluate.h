// The static evaluation: fills the current record's score, positional part,
// lazy count, material flags, attack maps, line blockers and checkers.
#pragma once

#include <cstdint>

#include "board/types.h"

// With this window no estimate falls outside the widened window, so the
// lazy cut-off never fires.
constexpr int32_t FULL_WINDOW_LO = -2147418112;  // -32767 * 65536
constexpr int32_t FULL_WINDOW_HI = 2147418112;   //  32767 * 65536

// One entry per index: the key's bits 16-63 above the score, side to move's
// view, as a signed 16-bit value in bits 0-15.
constexpr uint32_t EVAL_CACHE_SIZE = 32768;
extern uint64_t eval_cache[EVAL_CACHE_SIZE];

// The largest positional gain recently seen for a piece making a move, from
// the mover's point of view: 16 rows (piece code) of 4095 cells indexed by
// the move's low 12 bits. Rows overlap by design (a row is one cell short of
// 4096); the one spare cell at the end keeps the last row's impossible
// h8-h8 index inside the table.
constexpr int GAIN_ROW_LENGTH = 4095;
constexpr int GAIN_TABLE_SIZE = 16 * GAIN_ROW_LENGTH + 1;
extern int16_t gain_table[GAIN_TABLE_SIZE];

constexpr int gain_cell(int piece, uint32_t move) { return piece * GAIN_ROW_LENGTH + int(move & 4095); }

// lo..hi is the window from the view of the side that made the move; move
// led to the current record (0 for none). Reads the parent record, so it
// runs right after the move is made.
void evaluate(int32_t lo, int32_t hi, uint32_t move);

void eval_cache_clear();
void gain_table_clear();

// The material part of the current position: from the material table, or
// counted from the pieces when some count lies outside the table. Clears
// MATERIAL_UNUSUAL in the current record when the counts fit again.
struct MaterialScore {
    int32_t value;  // white's point of view
    int32_t scale;  // in 1/128
    uint8_t flags;  // MATERIAL_FLAG_* bits
};
MaterialScore material_score();

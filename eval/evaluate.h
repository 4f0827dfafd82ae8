// The static evaluation of the current record.
#pragma once

#include <cstdint>

#include "board/types.h"

// With this window the lazy cut-off can never fire.
constexpr int32_t FULL_WINDOW_LO = -2147418112;  // -32767 x 65536
constexpr int32_t FULL_WINDOW_HI = 2147418112;   //  32767 x 65536

// Fills the current record's evaluation, attack maps, line blockers and
// checkers; the window is from the point of view of the side that made move.
void evaluate(int32_t low, int32_t high, Move move);

void eval_cache_clear();
void gain_table_clear();

// History of quiet moves by moving piece and destination: the search
// updates it, the quiet-move generators use it as their ordering key.
#pragma once

#include <cstdint>

constexpr uint16_t HISTORY_START = 2048;

extern uint16_t history_table[16][64];

void history_reset();

/*
 * Holds and resets the history scores of quiet moves.
 */
#include "search/history.h"

// Starts as zeros, not HISTORY_START, until history_reset runs.
uint16_t history_table[16][64];

void history_reset() {
    for (auto& row : history_table)
        for (auto& cell : row) cell = HISTORY_START;
}

// Moves as coordinate text, and the "moves" list of a position command.
#pragma once

#include "board/types.h"

void apply_move_list(const char* text);

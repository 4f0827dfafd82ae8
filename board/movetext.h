// Moves as coordinate text, and the "moves" list of a position command.
#pragma once

#include "board/types.h"

// Writes the move ("NULL" for the null move) into buf (at least 6 bytes)
// and returns buf.
char* move_to_text(Move m, char* buf);
// Adds the castling or en-passant kind that text cannot show.
Move complete_move_kind(Move m);
// Applies the moves that match a generated move; other tokens are skipped.
void apply_move_list(const char* text);

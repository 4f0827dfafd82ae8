// Position set-up from FEN text or a filled board, with its error reports.
#pragma once

#include "board/types.h"

// Reads the six FEN fields, sets up the position and returns the text after them.
const char* parse_fen(const char* text);
void setup_position();
void report_position_error(const char* message);

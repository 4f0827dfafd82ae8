// Position set-up from FEN text or a filled board, with its error reports.
#pragma once

#include "board/types.h"

// Reads the six FEN fields, sets up the position and returns the text after
// them (never past the end of the text).
const char* parse_fen(const char* text);
// Fills board from a placement field of the given length.
void parse_fen_board(const char* placement, size_t length);
// Completes the current record and the position block from board,
// side_to_move and the record's castling, en-passant square and clock.
void setup_position();
void report_position_error(const char* message);

// A position without exactly one king of each colour cannot be played: a
// missing king has no square, and the generators work from one king square
// while the check test sees every king. Its moves are not applied and a
// search has no move in it.
bool position_is_playable();

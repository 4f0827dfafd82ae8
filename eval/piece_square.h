// Piece-square tables: a packed (opening, endgame) value for every piece code
// on every square, from white's point of view in every row.
#pragma once

#include "board/types.h"

extern PackedScore piece_square[16][64];

// Fills the white rows from the per-piece terms, then the black rows from them.
void init_piece_square_tables();
// Black row p + 8 at square s = minus white row p at square 63 - s.
void mirror_piece_square_tables();
// Opening value of a bishop on the square.
int bishop_square_value(int square);

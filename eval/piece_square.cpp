#include "eval/piece_square.h"
PackedScore piece_square[16][64];
void init_piece_square_tables() {}

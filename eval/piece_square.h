#pragma once
#include "board/types.h"
extern PackedScore piece_square[16][64];
void init_piece_square_tables();

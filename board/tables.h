// Bitboard lookup tables built once at start-up.
#pragma once

#include "board/types.h"

void init_bitboard_tables();

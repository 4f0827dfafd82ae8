// Zobrist keys of the position and the generator that draws them.
#pragma once

#include "board/types.h"

void init_hash_keys();

#include "eval/pawns.h"
void pawn_hash_alloc() {}

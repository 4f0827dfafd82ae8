// Whether a stored move (table move, root move, replayed variation) fits the
// current position: a piece of the side to move can make it. Leaving the own
// king attacked is not tested.
#pragma once

#include "board/types.h"

bool move_is_pseudo_legal_white(Move m);
bool move_is_pseudo_legal_black(Move m);

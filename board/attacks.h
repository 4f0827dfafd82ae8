// Attack maps, king checkers and line blockers of the current position.
#pragma once

#include "board/types.h"

// By square: the slider behind each line blocker of the current record.
// Only entries of squares in the current blocker sets are meaningful.
extern Square blocker_slider_white[64];
extern Square blocker_slider_black[64];

// Fills both attack maps, both checker sets and both line-blocker sets of
// the current record from the position block.
void compute_attack_info();

// The static exchange test: is a move of the side to move safe by the
// exchange on its destination square? Both sides take turns capturing there
// with their least valuable attacker, each free to stop; the move passes when
// the mover ends at most 60 centipawns down.
#pragma once

#include <cstdint>

#include "board/types.h"

// By piece code; the king's value makes any king capture onto an attacked
// square fail.
extern const int32_t see_piece_value[16];

// Only bits 0-11 (origin and destination) are read, so a list entry may be
// passed; the kind is ignored (en passant counts as a move onto an empty
// square, a promotion as a pawn move). The current record's line blockers
// must belong to the position. Reads only.
bool see_ok_white(uint32_t move);
bool see_ok_black(uint32_t move);

// King-and-pawn endings: positions without knights, bishops, rooks and
// queens are scored from the pawn structure, the pawn race and the KPK
// bitbases, and fill their own attack maps and checkers.
#pragma once

#include <cstdint>

#include "eval/pawns.h"

// Until the pawn-ending scoring is written, such positions take the complete
// evaluation like any other.
constexpr bool PAWN_ENDINGS_SCORED = false;

// They finish the evaluation of the current record: eval, positional part,
// lazy count 0, attack maps, checkers and empty line blockers.
void evaluate_pawn_ending_white(int32_t material, uint8_t scale, PawnEntry& entry);
void evaluate_pawn_ending_black(int32_t material, uint8_t scale, PawnEntry& entry);

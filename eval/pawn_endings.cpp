#include "eval/pawn_endings.h"

// Not reached while PAWN_ENDINGS_SCORED is false.
void evaluate_pawn_ending_white(int32_t, uint8_t, PawnEntry&) {}
void evaluate_pawn_ending_black(int32_t, uint8_t, PawnEntry&) {}

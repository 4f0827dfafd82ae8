// Passed pawns in the complete evaluation: the terms that depend on the
// pieces in a passed pawn's path.
#pragma once

#include "board/types.h"
#include "eval/pawns.h"

// White's point of view; runs after the piece terms, so the current
// record's attack maps are complete.
PackedScore evaluate_passed_pawns(const PawnEntry& entry);

// Piece terms, threats and king safety of the complete evaluation.
#pragma once

#include "board/types.h"
#include "eval/pawns.h"

// Scores the pawns' attacks, every piece and the kings, white's point of
// view, and fills the current record's attack maps, checkers and line
// blockers while doing so. Runs after the pawn entry is valid.
PackedScore evaluate_pieces(const PawnEntry& entry);

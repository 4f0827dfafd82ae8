// Leaf counts of the legal-move tree, from the engine's own generators, make,
// attack maps and unmake: the reference check of move generation.
#pragma once

#include "board/types.h"

// Every pseudo-legal move of the side to move: the evasions when in check,
// otherwise the captures then the quiet moves. The current record's attack
// information must belong to the position.
MoveListEntry* gen_all_moves(MoveListEntry* list, MoveListEntry* list_end);

// Makes m for the side to move and computes the child's attack information;
// returns false (with the move taken back) when it leaves the mover's king
// attacked.
bool make_if_legal(Move m);

// Leaves at depth below the current position (1 at depth 0).
uint64_t perft(int depth);

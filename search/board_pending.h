// Board services the search needs that are still being written elsewhere:
// the exchange test, the checking-move and the gain-move generators. This
// file and its stand-in bodies go away when the real ones land in board/.
#pragma once

#include "board/types.h"

// Whether the move of the side to move is safe by the exchange on its
// destination (only bits 0-11 are read).
bool see_ok_white(Move move);
bool see_ok_black(Move move);

// Checking moves whose destination lies outside mask, bare moves with key 0.
MoveListEntry* gen_checks_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask);
MoveListEntry* gen_checks_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask);

// Quiet moves whose recorded positional gain reaches threshold, best first.
MoveListEntry* gen_gain_moves_white(MoveListEntry* list, MoveListEntry* list_end, int32_t threshold);
MoveListEntry* gen_gain_moves_black(MoveListEntry* list, MoveListEntry* list_end, int32_t threshold);

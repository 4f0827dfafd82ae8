// Move generators (captures, quiet moves, check evasions, checks, gain
// moves) and the capture-ordering table that keys captures and evasions.
//
// A generator writes MoveListEntry values from list on, ends them with a 0
// entry and returns a pointer to that 0, so a second generator called on it
// appends. list_end is one past the caller's last entry (list < list_end):
// no generator writes at or past it, whatever the position; a position with
// more moves than room (only possible in set-ups that report errors) loses
// the moves that do not fit.
#pragma once

#include "board/types.h"

// [attacker code - 1][victim code]: the ordering key in bits 16-31, bit 15
// for an empty target (except for the king).
extern uint32_t capture_order[15][16];

// Marks a victim worth more (bit 21) or as much (bit 20) as the attacker.
constexpr uint32_t GOOD_CAPTURE_BITS = 0x300000;

void init_capture_order();

// Stable insertion sort of [first, last) in descending order of key(entry):
// equal keys keep their order. Lists are short, and often nearly sorted.
template <typename Key>
inline void sort_entries_descending(MoveListEntry* first, MoveListEntry* last, Key key) {
    for (MoveListEntry* i = first; i < last; ++i) {
        const MoveListEntry x = *i;
        MoveListEntry* j = i;
        for (; j > first && key(j[-1]) < key(x); --j) *j = j[-1];
        *j = x;
    }
}
// The same by the whole entry compared as unsigned.
inline void sort_entries_descending(MoveListEntry* first, MoveListEntry* last) {
    sort_entries_descending(first, last, [](MoveListEntry e) { return e; });
}

MoveListEntry* gen_captures_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets);
MoveListEntry* gen_captures_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets);
// The side to move's captures onto mask's enemy pieces.
MoveListEntry* gen_captures(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask);

MoveListEntry* gen_quiet_moves_white(MoveListEntry* list, MoveListEntry* list_end);
MoveListEntry* gen_quiet_moves_black(MoveListEntry* list, MoveListEntry* list_end);
MoveListEntry* gen_quiet_moves(MoveListEntry* list, MoveListEntry* list_end);

// targets: the destinations allowed (all ones for every evasion). Without a
// checker they write the ordinary captures and quiet moves onto targets.
MoveListEntry* gen_evasions_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets);
MoveListEntry* gen_evasions_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets);
MoveListEntry* gen_evasions(MoveListEntry* list, MoveListEntry* list_end);

// Moves that give check, for the quiescence searches and the quiet-check
// stages: discovered checks (no safety test), checking pawn captures,
// direct checks that pass the guard filters and the exchange test, and
// backed-up checking pawn pushes. Destinations in mask (already covered by
// captures) are left out, except for pushes. Bare moves (kind 0, key 0); not
// every check is listed and a move can appear twice.
MoveListEntry* gen_checks_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask);
MoveListEntry* gen_checks_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask);

// Quiet moves (no castling, no promotion) whose gain_table cell is at least
// threshold, each as (gain << 16) | move, sorted best first (descending as
// unsigned entries).
MoveListEntry* gen_gain_moves_white(MoveListEntry* list, MoveListEntry* list_end, int32_t threshold);
MoveListEntry* gen_gain_moves_black(MoveListEntry* list, MoveListEntry* list_end, int32_t threshold);

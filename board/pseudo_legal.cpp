#include "board/pseudo_legal.h"

#include "board/movegen.h"
#include "board/state.h"

namespace {

// Stand-in: a move fits when the generators of the position list it.
bool generated(Move m, bool white) {
    if (m == 0) return false;
    MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* const end = list + MOVE_LIST_SIZE;
    const bool in_check = white ? current_ply->white_king_checkers : current_ply->black_king_checkers;
    MoveListEntry* last;
    if (in_check) {
        last = white ? gen_evasions_white(list, end, ~Bitboard(0)) : gen_evasions_black(list, end, ~Bitboard(0));
    } else {
        last = white ? gen_captures_white(list, end, position.piece_bb[BLACK_PIECES])
                     : gen_captures_black(list, end, position.piece_bb[WHITE_PIECES]);
        last = white ? gen_quiet_moves_white(last, end) : gen_quiet_moves_black(last, end);
    }
    for (MoveListEntry* e = list; e < last; ++e)
        if ((*e & ENTRY_MOVE_MASK) == m) return true;
    return false;
}

}  // namespace

bool move_is_pseudo_legal_white(Move m) { return generated(m, true); }
bool move_is_pseudo_legal_black(Move m) { return generated(m, false); }

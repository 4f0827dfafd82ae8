// Stand-ins for the board services of board_pending.h, simple but sound.
#include "search/board_pending.h"

#include "board/attacks.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/state.h"
#include "uci/control.h"

namespace {

constexpr int rough_value[8] = {0, 100, 325, 20000, 325, 325, 500, 975};

// A move is safe when it takes at least as much as it risks or lands on a
// square the enemy does not attack.
bool safe_by_exchange(Move move, bool white) {
    const int from = move_from(move), to = move_to(move);
    const int mover = rough_value[position.board[from] & 7];
    const int victim = rough_value[position.board[to] & 7];
    if (victim >= mover) return true;
    const Bitboard enemy_attacks = white ? current_ply->black_attacks : current_ply->white_attacks;
    return !((enemy_attacks >> to) & 1);
}

// Tries every capture and quiet move onto an allowed square (no promotion,
// castling or en passant) and keeps those that check. Making moves here
// must leave no trace: the counters, the child record's maps and the
// search's polls are restored or kept off.
MoveListEntry* checks(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask, bool white) {
    MoveListEntry all[MOVE_LIST_SIZE];
    MoveListEntry* const all_end = all + MOVE_LIST_SIZE;
    MoveListEntry* last = white ? gen_captures_white(all, all_end, position.piece_bb[BLACK_PIECES])
                                : gen_captures_black(all, all_end, position.piece_bb[WHITE_PIECES]);
    last = white ? gen_quiet_moves_white(last, all_end) : gen_quiet_moves_black(last, all_end);
    const Bitboard own = position.piece_bb[white ? WHITE_PIECES : BLACK_PIECES];
    const Bitboard allowed = ~mask & ~own;

    const uint64_t saved_nodes[3] = {nodes_white_moves, nodes_black_moves, nodes_null_moves};
    const uint8_t searching = control.searching;
    control.searching = 0;
    PlyState saved_child = current_ply[1];
    MoveListEntry* out = list;
    for (MoveListEntry* e = all; e < last; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (move_kind(m) != MOVE_NORMAL || !((allowed >> move_to(m)) & 1)) continue;
        if (white)
            make_move_white(m);
        else
            make_move_black(m);
        compute_attack_info();
        const bool check = white ? current_ply->black_king_checkers : current_ply->white_king_checkers;
        if (white)
            unmake_move_white(m);
        else
            unmake_move_black(m);
        if (check && out < list_end - 1) *out++ = m;
    }
    *out = 0;
    current_ply[1] = saved_child;
    control.searching = searching;
    nodes_white_moves = saved_nodes[0];
    nodes_black_moves = saved_nodes[1];
    nodes_null_moves = saved_nodes[2];
    return out;
}

}  // namespace

bool see_ok_white(Move move) { return safe_by_exchange(move, true); }
bool see_ok_black(Move move) { return safe_by_exchange(move, false); }

MoveListEntry* gen_checks_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask) {
    return checks(list, list_end, mask, true);
}
MoveListEntry* gen_checks_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask) {
    return checks(list, list_end, mask, false);
}

// No gain table yet: no move has a recorded gain.
MoveListEntry* gen_gain_moves_white(MoveListEntry* list, MoveListEntry*, int32_t) {
    *list = 0;
    return list;
}
MoveListEntry* gen_gain_moves_black(MoveListEntry* list, MoveListEntry*, int32_t) {
    *list = 0;
    return list;
}

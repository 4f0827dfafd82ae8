#include "board/perft.h"

#include "board/attacks.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/state.h"

MoveListEntry* gen_all_moves(MoveListEntry* list, MoveListEntry* list_end) {
    const bool white = position.side_to_move;
    const PlyState* st = current_ply;
    if (white ? st->white_king_checkers : st->black_king_checkers) return gen_evasions(list, list_end);
    MoveListEntry* end = gen_captures(list, list_end, ~Bitboard(0));
    return gen_quiet_moves(end, list_end);
}

bool make_if_legal(Move m) {
    const bool white = position.side_to_move;
    if (white) make_move_white(m);
    else make_move_black(m);
    compute_attack_info();
    if (white ? current_ply->white_king_checkers : current_ply->black_king_checkers) {
        unmake_last_move(m);
        return false;
    }
    return true;
}

uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    uint64_t leaves = 0;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (!make_if_legal(m)) continue;
        leaves += depth == 1 ? 1 : perft(depth - 1);
        unmake_last_move(m);
    }
    return leaves;
}

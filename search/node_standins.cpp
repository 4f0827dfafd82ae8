// Stand-ins for the node searches until the real ones land: just enough
// for the root search, the driver and the output to run every step.
//
// The full-window node looks one move ahead (each legal reply scored by the
// static evaluation it leaves) and records its best reply in the tables, so
// the printed variation and the ponder move have something to replay; the
// null-window nodes answer with the static evaluation of their position; the
// exclusion searches always report that another move comes close, so the
// instant reply never fires.
#include "board/make.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/nodes.h"
#include "search/tt.h"

namespace {

constexpr int32_t SCOUT_LIMIT = 29999;

int32_t static_value() {
    const int32_t e = current_ply->eval;
    return e > SCOUT_LIMIT ? SCOUT_LIMIT : e < -SCOUT_LIMIT ? -SCOUT_LIMIT : e;
}

template <Side S>
bool own_king_attacked() {
    return (S == WHITE ? current_ply->white_king_checkers : current_ply->black_king_checkers) != 0;
}

template <Side S>
MoveListEntry* generate_all(MoveListEntry* list, MoveListEntry* end, bool in_check) {
    if constexpr (S == WHITE) {
        if (in_check) return gen_evasions_white(list, end, ~Bitboard(0));
        return gen_quiet_moves_white(gen_captures_white(list, end, position.piece_bb[BLACK_PIECES]), end);
    } else {
        if (in_check) return gen_evasions_black(list, end, ~Bitboard(0));
        return gen_quiet_moves_black(gen_captures_black(list, end, position.piece_bb[WHITE_PIECES]), end);
    }
}

}  // namespace

template <Side S>
int32_t search_pv(int32_t, int32_t, int32_t depth, int32_t in_check) {
    if (!search_line_has_room()) return static_value();
    MoveListEntry list[MOVE_LIST_SIZE];
    generate_all<S>(list, list + MOVE_LIST_SIZE, in_check != 0);
    int32_t best = NO_SCORE_YET;
    Move best_move = 0;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        make_move<S>(m);
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, m);
        const bool legal = !own_king_attacked<S>();
        const int32_t v = -static_value();
        unmake_move<S>(m);
        if (legal && v > best) {
            best = v;
            best_move = m;
        }
    }
    if (!best_move) return in_check ? search_height() - MATE_SCORE : 0;
    tt_store_exact(best_move, depth, best);
    return best;
}

template <Side S>
int32_t search_cut(int32_t, int32_t) {
    return static_value();
}
template <Side S>
int32_t search_cut_in_check(int32_t, int32_t) {
    return static_value();
}
template <Side S>
int32_t search_low_depth(int32_t, int32_t) {
    return static_value();
}
template <Side S>
int32_t search_low_depth_in_check(int32_t, int32_t) {
    return static_value();
}
template <Side S>
int32_t search_exclude(int32_t value, int32_t, Move) {
    return value;
}
template <Side S>
int32_t search_exclude_in_check(int32_t value, int32_t, Move) {
    return value;
}

template int32_t search_pv<WHITE>(int32_t, int32_t, int32_t, int32_t);
template int32_t search_pv<BLACK>(int32_t, int32_t, int32_t, int32_t);
template int32_t search_cut<WHITE>(int32_t, int32_t);
template int32_t search_cut<BLACK>(int32_t, int32_t);
template int32_t search_cut_in_check<WHITE>(int32_t, int32_t);
template int32_t search_cut_in_check<BLACK>(int32_t, int32_t);
template int32_t search_low_depth<WHITE>(int32_t, int32_t);
template int32_t search_low_depth<BLACK>(int32_t, int32_t);
template int32_t search_low_depth_in_check<WHITE>(int32_t, int32_t);
template int32_t search_low_depth_in_check<BLACK>(int32_t, int32_t);
template int32_t search_exclude<WHITE>(int32_t, int32_t, Move);
template int32_t search_exclude<BLACK>(int32_t, int32_t, Move);
template int32_t search_exclude_in_check<WHITE>(int32_t, int32_t, Move);
template int32_t search_exclude_in_check<BLACK>(int32_t, int32_t, Move);

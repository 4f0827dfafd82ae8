// The PV node: the full-window node of the principal variation. It never
// prunes, reduces or passes; it hands every move but the hash move to the
// null-window nodes first and searches a move again with the full window
// only when the scout shows that it beats alpha.
#include "board/tables.h"
#include "search/frame.h"
#include "search/picker.h"
#include "uci/control.h"

namespace {

// Extension of a move, from the record it made (the mover is S).
template <Side S>
int32_t pv_extension(Move m, bool gives_check, bool in_check) {
    const int to = move_to(m);
    if (passed_pawn_on<S>(to, 5)) return 2;
    if (current_ply->captured) return 1;
    if (gives_check) return 1;
    if (in_check && rich_in_material(current_ply)) return 1;
    if (passed_pawn_on<S>(to, 3)) return 1;
    return 0;
}

// Evasions keyed for the picker's prepared list: the hash move first, then
// the in-check order. Returns the count.
template <Side S>
int prepare_evasions(MovePicker& p, Move hash_move) {
    MoveListEntry* list = p.moves;
    MoveListEntry* last = side_calls::gen_evasions<S>(list, list + MOVE_LIST_SIZE, ~Bitboard(0));
    order_evasions<HISTORY_KEY_ALL_BITS>(list, last, hash_move, HASH_MOVE_KEY, false);
    return int(last - list);
}

// Set by a PV node that found no legal move (checkmate or stalemate), cleared
// by every other one that reaches its moves; a caller clears it before the
// call, for the exits before the moves.
bool found_no_legal_move;

}  // namespace

template <Side S>
int32_t search_pv(int32_t alpha, int32_t beta, int32_t depth, int32_t in_check) {
    constexpr Side O = opposite(S);
    if (beta < -MATE_SCORE) return -MATE_SCORE;
    if (alpha > MATE_SCORE) return MATE_SCORE;
    if (depth <= 1) return in_check ? qsearch_pv_in_check<S>(alpha, beta, 1) : qsearch_pv<S>(alpha, beta, 1);
    if (is_repetition_draw()) return 0;
    if (!search_line_has_room()) return no_room_score();

    const uint64_t key = current_ply->key;
    best_move_slot() = 0;

    // Probe: bounds only supply the hash move and the deepest depth; an
    // exact entry deep enough ends the node unless there is no clock.
    Move hash_move = 0;
    int hash_depth = 0, deepest = 0;
    {
        TTEntry* bucket = tt_bucket(key);
        const uint32_t hi = tt_key_hi(key);
        for (int i = 0; i < TT_BUCKET; ++i) {
            TTEntry* e = &bucket[i];
            if (e->key_hi != hi) continue;
            if (e->move && e->depth_lower > 0 && e->depth_lower > hash_depth) {
                hash_move = e->move;
                hash_depth = e->depth_lower;
                best_move_slot() = hash_move;
            }
            const int d = e->depth_lower > e->depth_upper ? e->depth_lower : e->depth_upper;
            if (d > deepest) deepest = d;
            if ((e->flags & TT_EXACT) && d >= depth) {
                e->age = tt_generation;
                if (!control.no_time_limit)
                    return e->depth_lower > e->depth_upper ? e->value_lower : e->value_upper;
            }
        }
    }

    // Internal deepening finds a move to search first.
    if ((!hash_move && depth >= 6) || (hash_move && depth >= 10 && depth > deepest + 8)) {
        const int32_t lo = alpha - depth, hi = beta + depth;
        bool go_on = true;
        if (depth >= 10) {
            found_no_legal_move = false;
            if (search_pv<S>(lo, hi, depth - 8, in_check) <= lo) {
                go_on = false;
            } else {
                hash_move = best_move_slot();
            }
            // Without a legal move every depth gives the same; deepening it
            // twice at every level would cost time exponential in the depth
            // (a mate found early in an analysis would stall the search).
            if (found_no_legal_move) go_on = false;
        }
        if (go_on && search_pv<S>(lo, hi, depth - 4, in_check) > lo) hash_move = best_move_slot();
    }

    MovePicker picker;
    picker_start(picker, in_check ? PICK_PREPARED : PICK_ORDINARY, hash_move,
                 position.piece_bb[side_calls::enemy_pieces<S>()]);
    // Granted to the hash move alone: one or two evasions, or singular.
    int32_t hash_extension = 0;
    if (in_check) {
        const int n = prepare_evasions<S>(picker, hash_move);
        hash_extension = n <= 1 ? 2 : n == 2 ? 1 : 0;
    }

    // Singular test: how far the hash move stands above every other move.
    if (depth >= 16 && hash_move && hash_extension < 2 && side_calls::pseudo_legal<S>(hash_move)) {
        if (make_legal<S>(hash_move, FULL_WINDOW_LO, FULL_WINDOW_HI)) {
            const int32_t gives = side_calls::enemy_checkers<S>(current_ply) != 0;
            const int32_t v = -search_pv<O>(-beta, -alpha, depth - 10, gives);
            unmake_move<S>(hash_move);
            const int32_t h = depth / 2;
            const int32_t xd = exclusion_depth(depth);
            auto exclude = [&](int32_t value) {
                return in_check ? search_exclude_in_check<S>(value, xd, hash_move)
                                : search_exclude<S>(value, xd, hash_move);
            };
            if (exclude(v - h) < v - h) hash_extension = exclude(v - depth) >= v - depth ? 1 : 2;
        }
    }

    int32_t best = NO_SCORE_YET;
    Move best_move = 0;
    MoveListEntry entry;
    while ((entry = next_move<S>(&picker)) != 0) {
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        if (moves_back(m, alpha)) {
            if (best < 0) best = 0;
            continue;
        }
        if (!make_legal<S>(m, FULL_WINDOW_LO, FULL_WINDOW_HI)) continue;
        const bool gives_check = side_calls::enemy_checkers<S>(current_ply) != 0;
        int32_t extension = pv_extension<S>(m, gives_check, in_check != 0);
        const int32_t e = m == picker.hash_move ? hash_extension : 0;
        hash_extension = e;
        if (e > extension) extension = e;
        if (extension > 2) extension = 2;
        const int32_t new_depth = depth + extension - 2;

        int32_t v;
        if (m == picker.hash_move || new_depth <= 1) {
            v = -search_pv<O>(-beta, -alpha, new_depth, gives_check);
        } else {
            // The null-window children are cut nodes, as an all node's are.
            v = -scout_child_shallow_checks<S, ScoutKind::ALL>(-alpha, new_depth, gives_check);
            if (v > alpha) v = -search_pv<O>(-beta, -alpha, new_depth, gives_check);
        }
        unmake_move<S>(m);

        const bool quiet = quiet_move(m);
        if (v <= alpha && quiet && current_ply->eval > alpha - 50) quiet_fail_low(m, depth);
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                best_move = m;
                tt_store_lower(key, m, depth, v);
                if (v >= beta) {
                    if (quiet) quiet_fail_high(m, depth);
                    found_no_legal_move = false;
                    return v;
                }
            }
        }
    }

    best_move_slot() = best_move;
    found_no_legal_move = best == NO_SCORE_YET;
    if (found_no_legal_move) return in_check ? search_height() - MATE_SCORE : 0;
    if (best_move) {
        if (quiet_move(best_move)) quiet_fail_high(best_move, depth);
        tt_store_exact(best_move, depth, best);
        return best;
    }
    tt_store_upper(key, depth, best);
    return best;
}

template int32_t search_pv<WHITE>(int32_t, int32_t, int32_t, int32_t);
template int32_t search_pv<BLACK>(int32_t, int32_t, int32_t, int32_t);

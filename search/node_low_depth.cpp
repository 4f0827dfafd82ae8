// The scouts of the last plies before quiescence. Out of check the node is
// built for speed: static cut-offs before any move, a null move straight
// into quiescence, fewer moves the further the evaluation lies below the
// bound, and late, losing or futile moves pruned. In check it searches every
// evasion from its own list, skipping interpositions that lose material.
#include "search/frame.h"
#include "search/picker.h"
#include "search/shallow_rules.h"

template <Side S>
int32_t search_low_depth(int32_t value, int32_t depth) {
    constexpr Side O = opposite(S);
    using I = SideTraits<S>;
    int32_t result;
    if (scout_clamp(value, result)) return result;
    best_move_slot() = 0;
    const int32_t eval = current_ply->eval;
    // So far below the bound that no sequence of moves is worth searching.
    if (value > eval + LOW_DEPTH_HOPELESS_MARGIN) return value - 1;
    if (is_repetition_draw()) return 0;
    if (!search_line_has_room()) return no_room_score();

    const uint64_t key = current_ply->key;
    Move hash_move;
    if (shallow_probe<true>(key, value, depth, hash_move, result)) return result;

    // So far above the bound that the opponent cannot come back in time.
    if (value <= eval - low_depth_safe_margin(depth)) return eval;
    int32_t best = eval < value - 1 ? eval : value - 1;

    const bool pieces = has_pieces<S>(current_ply);
    if (eval >= value && pieces) {
        make_null_move();
        tt_prefetch(current_ply->key);
        const int32_t v = -qsearch<O>(1 - value, 0);
        unmake_null_move();
        if (v >= value) {
            tt_store_lower(key, hash_move, depth, v);
            return v;
        }
    }

    MovePicker picker;
    const Bitboard* bb = position.piece_bb;
    picker_start(picker, PICK_ORDINARY, hash_move, bb[I::ENEMY]);
    if (value > eval + low_depth_captures_only_margin(depth)) {
        // Only captures can reach the bound; of the smaller pieces only
        // those whose loss the bound leaves room for, and what is left out
        // raises the floor of the result.
        picker.state = PICK_CAPTURES_ONLY;
        if (value >= eval + low_depth_no_pawn_targets_margin(depth)) {
            picker.targets &= ~bb[I::ENEMY_PAWN];
            if (I::own_attacks(current_ply) & bb[I::ENEMY_PAWN]) best += LOW_DEPTH_PAWNS_LEFT_OUT_RAISE;
            if (depth <= 3 && value >= eval + low_depth_no_minor_targets_margin(depth)) {
                picker.targets &= ~enemy_minors<S>();
                best += LOW_DEPTH_MINORS_LEFT_OUT_RAISE;
                if (value >= eval + low_depth_no_rook_targets_margin(depth)) {
                    picker.targets &= ~bb[I::enemy(WHITE_ROOK)];
                    best += LOW_DEPTH_ROOKS_LEFT_OUT_RAISE;
                }
            }
        }
    } else if (depth <= 3 && value > eval + low_depth_gain_margin(depth)) {
        picker.state = PICK_GAIN;
        picker.gain_threshold = value - eval + low_depth_gain_excess(depth);
    }

    const Bitboard own_blockers = I::own_line_blockers(current_ply);
    int32_t count = 0;
    MoveListEntry entry;
    while ((entry = next_move<S>(&picker)) != 0) {
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        const int from = move_from(m), to = move_to(m);
        if (moves_back(m, value)) {
            if (best < 0) best = 0;
            ++count;
            continue;
        }
        const bool blocker = (own_blockers & square_bb(from)) != 0;
        if (count >= depth && picker.state == PICK_QUIET_STAGE && !(entry & ENTRY_EP_PROMOTION_MARKER_BITS) &&
            !blocker && pieces &&
            eval + low_depth_late_move_margin(depth) + gain_table[gain_cell(position.board[from], entry)] <
                value + 2 * count + LOW_DEPTH_LATE_SLACK) {
            ++count;
            continue;
        }
        const bool capture = position.board[to] != EMPTY;
        if ((!capture || (depth <= 5 && !(entry & GOOD_CAPTURE_BITS))) && !blocker &&
            position.board[from] != I::KING && move_kind(m) != MOVE_EN_PASSANT && m != hash_move &&
            !side_calls::see_ok<S>(m)) {
            ++count;
            continue;
        }
        if (!make_legal<S>(m, value - SHALLOW_EVAL_WINDOW, value + SHALLOW_EVAL_WINDOW)) continue;
        const bool gives_check = side_calls::enemy_checkers<S>(current_ply) != 0;
        // Checks belong to the stage before the gain moves.
        if (gives_check && picker.state == PICK_GAIN_STAGE) {
            unmake_move<S>(m);
            continue;
        }
        int32_t v;
        if (gives_check) {
            v = -search_low_depth_in_check<O>(1 - value, depth - 1);
        } else {
            if (count >= depth && low_depth_futility_margin(depth) - current_ply->eval < value + count) {
                unmake_move<S>(m);
                ++count;
                continue;
            }
            v = -shallow_child<S>(1 - value, depth - 2);
        }
        unmake_move<S>(m);
        ++count;

        const bool quiet = quiet_move(m);
        if (v >= value) {
            if (quiet) quiet_fail_high(m, depth);
            tt_store_lower(key, m, depth, v);
            return v;
        }
        if (v > best) best = v;
        if (quiet && eval > value - LOW_DEPTH_HISTORY_MARGIN) quiet_fail_low(m, depth);
    }

    // Only the full sequence lists every move: none legal is stalemate.
    if (count == 0 && picker_ran_ordinary_sequence(picker)) return 0;
    tt_store_upper(key, depth, best);
    return best;
}

template <Side S>
int32_t search_low_depth_in_check(int32_t value, int32_t depth) {
    constexpr Side O = opposite(S);
    Move hash_move;
    int32_t result;
    if (shallow_entry(value, depth, hash_move, result)) return result;
    if (hash_move && !side_calls::pseudo_legal<S>(hash_move)) hash_move = 0;
    const uint64_t key = current_ply->key;

    int32_t best = search_height() - MATE_SCORE;
    int pruned = 0;
    const int32_t stored_depth = depth > 1 ? depth : 1;

    // The history keys leave bit 15 to the interposition mark.
    EvasionList list;
    evasion_list_start(list, hash_move);
    MoveListEntry entry;
    while ((entry = evasion_list_next<S, HISTORY_KEY_KEEP_MARKER>(list)) != 0) {
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        if (moves_back(m, value)) {
            if (best < 0) best = 0;
            continue;
        }
        // A marked interposition (or the first killer) that loses material.
        if ((entry & ENTRY_MARKER) && m != hash_move && value > MATE_RANGE_BOUND && !side_calls::see_ok<S>(m)) {
            ++pruned;
            continue;
        }
        if (!make_legal<S>(m, value - SHALLOW_EVAL_WINDOW, value + SHALLOW_EVAL_WINDOW)) continue;
        const int32_t rich = rich_in_material(current_ply) ? 1 : 0;
        const int32_t v = side_calls::enemy_checkers<S>(current_ply)
                              ? -search_low_depth_in_check<O>(1 - value, depth - 1 + rich)
                              : -shallow_child<S>(1 - value, depth - 2 + rich);
        unmake_move<S>(m);
        if (v > best) {
            best = v;
            if (v >= value) {
                tt_store_lower(key, m, stored_depth, v);
                return v;
            }
        }
    }

    // Pruned evasions prove no mate.
    if (pruned && best < MATE_RANGE_BOUND) best = value - 1;
    tt_store_upper(key, stored_depth, best);
    return best;
}

template int32_t search_low_depth<WHITE>(int32_t, int32_t);
template int32_t search_low_depth<BLACK>(int32_t, int32_t);
template int32_t search_low_depth_in_check<WHITE>(int32_t, int32_t);
template int32_t search_low_depth_in_check<BLACK>(int32_t, int32_t);

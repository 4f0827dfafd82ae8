// The deep scouts out of check: cut nodes (expected to fail high), all nodes
// (expected to fail low), and the search that leaves one move out to test
// whether that move stands alone. They share the null-window frame and one
// move loop; the kinds differ in the rules marked where they apply:
//
//                         cut                 all                 exclusion
//   internal deepening    without hash move   -                   -
//   singular extension    from depth 16       -                   -
//   captures only from    48 d - 240          48 d - 192          48 d - 192
//   late-move margin      1 << (d - 6), 35    5 << (d - 6), 35    6 << (d - 6), 30
//   exchange pruning      -                   yes                 yes
//   futility after make   count > 2           count > 5           count > 5
//   checking move         all in check        cut in check, d - 1
//   no legal move         0 (full sequence)   0 (full sequence)   value - 1
#include "search/frame.h"
#include "search/picker.h"

namespace {

template <Side S, ScoutKind K>
int32_t scout(int32_t value, int32_t depth, Move excluded) {
    constexpr Side O = opposite(S);
    constexpr bool CUT = K == ScoutKind::CUT;
    using I = SideTraits<S>;
    int32_t result;
    if (scout_clamp(value, result)) return result;
    if (scout_draw()) return 0;
    if (!search_line_has_room()) return no_room_score();

    PlyState* const here = current_ply;
    const uint64_t key = K == ScoutKind::EXCLUDE ? exclusion_key<S>(excluded) : here->key;
    Move hash_move;
    if (scout_probe<S, K>(key, value, depth, hash_move, result)) return result;
    best_move_slot() = hash_move;
    if (scout_null_move<S, K>(key, value, depth, hash_move, result)) return result;

    int32_t singular = 0;
    if constexpr (CUT) {
        // Internal deepening: a shallower search of the same question finds
        // the move to try first.
        if (!hash_move) {
            const int32_t v = depth >= 12 ? search_cut<S>(value, depth - 4) : search_low_depth<S>(value, depth - 4);
            if (v >= value) hash_move = best_move_slot();
        }
        // A hash move that no other move comes near is searched deeper.
        if (depth >= 16 && hash_move && side_calls::pseudo_legal<S>(hash_move))
            singular = singular_extension<S, false>(value, depth, hash_move);
    }

    const int32_t eval = here->eval;
    const Bitboard own_blockers = I::own_line_blockers(here);
    const int own_king = I::king_square();
    const bool shallow = depth < SHALLOW_DEPTH;

    MovePicker picker;
    picker_start(picker, PICK_ORDINARY, hash_move, position.piece_bb[I::ENEMY]);
    int32_t count = 0;
    // Far below the bound only captures and checks can reach it, and
    // further below no pawn capture can.
    if (shallow && value - eval >= captures_only_margin(K, depth)) {
        picker.state = PICK_CAPTURES_ONLY;
        count = 1;
        if (value - eval >= no_pawn_targets_margin(depth)) picker.targets &= ~position.piece_bb[I::ENEMY_PAWN];
    }

    // Late quiet moves whose recorded gain cannot lift the position to the
    // bound, and moves that lose material, are pruned near the horizon.
    const int32_t late_margin = shallow ? late_move_margin(K, depth) : 0;
    const int32_t futility = shallow ? futility_margin(depth) : 0;
    const int32_t late_slack = K == ScoutKind::EXCLUDE ? 30 : 35;
    const int32_t futility_from = CUT ? 2 : 5;

    MoveListEntry entry;
    while ((entry = next_move<S>(&picker)) != 0) {
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        if (K == ScoutKind::EXCLUDE && m == excluded) continue;
        const int from = move_from(m), to = move_to(m);
        if (moves_back(m, value)) {
            ++count;
            continue;
        }
        const bool quiet_stage = picker.state == PICK_QUIET_STAGE;
        const bool blocker = (own_blockers & square_bb(from)) != 0;
        if (shallow && count > 5 && quiet_stage && !(entry & ENTRY_EP_PROMOTION_MARKER_BITS) && !blocker &&
            eval + late_margin + gain_table[gain_cell(position.board[from], entry)] < value + 2 * count + late_slack) {
            ++count;
            continue;
        }
        if (K != ScoutKind::CUT && shallow && value + 125 > eval + futility && quiet_stage &&
            from != own_king && !blocker && !(entry & ENTRY_MARKER) && !side_calls::see_ok<S>(m)) {
            ++count;
            continue;
        }
        if (!scout_make<S>(m, value)) continue;

        // Extensions: a passed pawn far up the board; for the cut node's hash
        // move also a passed pawn half-way up, a recapture and the singular
        // extension.
        int32_t e;
        if (CUT && m == hash_move) {
            e = passed_pawn_on<S>(to, 3) ? 1 : 0;
            if (here->captured && to == move_to(here->move)) ++e;
            if (singular > e) e = singular;
        } else {
            e = passed_pawn_on<S>(to, 5) ? 1 : 0;
        }

        int32_t v;
        if (side_calls::enemy_checkers<S>(current_ply)) {
            v = CUT ? -search_all_in_check<O>(1 - value, depth + (e > 1 ? e : 1) - 2)
                    : -search_cut_in_check<O>(1 - value, depth - 1);
        } else {
            if (shallow && count > futility_from && !current_ply->captured &&
                futility - current_ply->eval < value + count - 15) {
                unmake_move<S>(m);
                ++count;
                continue;
            }
            const int32_t full_depth = depth + e - 2;
            bool searched = false;
            if (quiet_stage && (CUT ? e == 0 : count >= 3)) {
                const int32_t nd = CUT ? cut_reduced_depth(depth, count) : all_reduced_depth(depth, e, count);
                v = -scout_child<S, K>(1 - value, nd, false);
                searched = v < value;
            }
            if (!searched) v = -scout_child<S, K>(1 - value, full_depth, false);
        }
        unmake_move<S>(m);
        ++count;

        const bool quiet = quiet_move(m);
        if (v >= value) {
            if (quiet) quiet_fail_high(m, depth);
            scout_store_lower<K>(key, m, depth, v);
            return v;
        }
        if (quiet && eval > value - 50) quiet_fail_low(m, depth);
    }

    // No legal move in the full sequence is stalemate; leaving one move out
    // proves nothing of the kind.
    if (K != ScoutKind::EXCLUDE && count == 0 && picker_ran_ordinary_sequence(picker)) return 0;
    scout_store_upper<K>(key, depth, value - 1);
    return value - 1;
}

}  // namespace

template <Side S>
int32_t search_cut(int32_t value, int32_t depth) {
    return scout<S, ScoutKind::CUT>(value, depth, 0);
}
template <Side S>
int32_t search_all(int32_t value, int32_t depth) {
    return scout<S, ScoutKind::ALL>(value, depth, 0);
}
template <Side S>
int32_t search_exclude(int32_t value, int32_t depth, Move excluded) {
    return scout<S, ScoutKind::EXCLUDE>(value, depth, excluded);
}

template int32_t search_cut<WHITE>(int32_t, int32_t);
template int32_t search_cut<BLACK>(int32_t, int32_t);
template int32_t search_all<WHITE>(int32_t, int32_t);
template int32_t search_all<BLACK>(int32_t, int32_t);
template int32_t search_exclude<WHITE>(int32_t, int32_t, Move);
template int32_t search_exclude<BLACK>(int32_t, int32_t, Move);

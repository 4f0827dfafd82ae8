// The quiescence searches of the null-window nodes: below the horizon the
// side to move stands pat on its evaluation or tries captures (and, in the
// first two levels, checks); in check it answers with the evasions that can
// still reach the bound. Both are fail-soft and store their bounds at depth 1.
#include "search/frame.h"
#include "search/shallow_rules.h"

namespace {

// Searches move m below a quiescence node, the child in check or not as its
// checkers say, and raises best; true on a fail high, with the bound stored.
template <Side S, bool TimePolled = false>
bool quiescence_move(Move m, int32_t value, int32_t child_qdepth, uint64_t key, int32_t& best) {
    constexpr Side O = opposite(S);
    if (!make_legal<S, TimePolled>(m, value - SHALLOW_EVAL_WINDOW, value + SHALLOW_EVAL_WINDOW)) return false;
    const int32_t v = side_calls::enemy_checkers<S>(current_ply) ? -qsearch_in_check<O>(1 - value, child_qdepth)
                                                                 : -qsearch<O>(1 - value, child_qdepth);
    unmake_move<S>(m);
    if (v <= best) return false;
    best = v;
    if (v < value) return false;
    tt_store_lower(key, m, 1, v);
    return true;
}

}  // namespace

template <Side S>
int32_t qsearch(int32_t value, int32_t qdepth) {
    using I = SideTraits<S>;
    Move hash_move;
    int32_t result;
    if (shallow_entry(value, 1, hash_move, result)) return result;
    const uint64_t key = current_ply->key;

    const int32_t eval = current_ply->eval;
    int32_t best = eval + STAND_PAT_BONUS;
    if (best >= value) return best;

    // Far below the bound, taking a small piece cannot reach it.
    const Bitboard* bb = position.piece_bb;
    Bitboard targets = bb[I::ENEMY];
    if (value - QS_NO_PAWN_TARGETS_MARGIN > best) {
        targets &= ~bb[I::ENEMY_PAWN];
        if (value - QS_NO_MINOR_TARGETS_MARGIN > best) {
            targets &= ~enemy_minors<S>();
            if (value - QS_NO_ROOK_TARGETS_MARGIN > best) targets &= ~bb[I::enemy(WHITE_ROOK)];
        }
        if (I::own_attacks(current_ply) & bb[I::ENEMY_PAWN])
            best = eval + STAND_PAT_BONUS + QS_NO_PAWN_TARGETS_MARGIN;
    }

    const Bitboard own_blockers = I::own_line_blockers(current_ply);
    MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* const list_end = list + MOVE_LIST_SIZE;
    MoveListEntry* last = side_calls::gen_captures<S>(list, list_end, targets);
    tag_hash_move(list, last, hash_move, HASH_MOVE_KEY);
    for (MoveListEntry* at = list; at < last; ++at) {
        const MoveListEntry entry = take_greatest(at, last);
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        // A line blocker may uncover a check, which the exchange cannot see.
        if (!(entry & GOOD_CAPTURE_BITS) && m != hash_move && !(own_blockers & square_bb(move_from(m))) &&
            !side_calls::see_ok<S>(m))
            continue;
        if (quiescence_move<S>(m, value, qdepth - 1, key, best)) return best;
    }

    // Quiet checks in the first two levels, while the bound is in reach.
    if (qdepth >= -1 && eval >= value - qs_checks_margin(qdepth)) {
        last = side_calls::gen_checks<S>(list, list_end, targets);
        for (MoveListEntry* at = list; at < last; ++at) {
            const Move m = Move(*at & ENTRY_MOVE_MASK);
            if (quiescence_move<S, true>(m, value, qdepth - 1, key, best)) return best;
        }
    }

    tt_store_upper(key, 1, best);
    return best;
}

template <Side S>
int32_t qsearch_in_check(int32_t value, int32_t qdepth) {
    using I = SideTraits<S>;
    Move hash_move;
    int32_t result;
    if (shallow_entry(value, 1, hash_move, result)) return result;
    const uint64_t key = current_ply->key;

    // Further below the bound only captures, and then only of bigger
    // pieces, can reach it; what is left out bounds the result from below.
    const int32_t eval = current_ply->eval;
    const Bitboard* bb = position.piece_bb;
    int32_t best = search_height() - MATE_SCORE;
    Bitboard mask = ~Bitboard(0);
    if (value > eval + QS_EVASION_CAPTURES_ONLY_MARGIN) {
        mask = bb[I::ENEMY];
        best = eval + QS_EVASION_CAPTURES_ONLY_MARGIN;
        if (value > eval + QS_EVASION_NO_PAWN_TARGETS_MARGIN) {
            mask &= ~bb[I::ENEMY_PAWN];
            best = eval + QS_EVASION_NO_PAWN_TARGETS_MARGIN;
            if (value > eval + QS_EVASION_NO_MINOR_TARGETS_MARGIN) mask &= ~enemy_minors<S>();
        }
    }

    MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* const last = side_calls::gen_evasions<S>(list, list + MOVE_LIST_SIZE, mask);
    // A forced reply costs no quiescence level.
    const int32_t child_qdepth = last - list == 1 ? qdepth : qdepth - 1;
    tag_hash_move(list, last, hash_move, HASH_MOVE_HIGH_KEY);

    const bool pieces = has_pieces<S>(current_ply);
    int pruned = 0;
    for (MoveListEntry* at = list; at < last; ++at) {
        const MoveListEntry entry = take_greatest(at, last);
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        if (m != hash_move && value > MATE_RANGE_BOUND) {
            if ((entry & ENTRY_MARKER) && !side_calls::see_ok<S>(m)) {
                ++pruned;
                continue;
            }
            if (pieces && position.board[move_to(m)] == EMPTY && !(entry & MOVE_EP_OR_PROMOTION_BITS) &&
                eval + gain_table[gain_cell(position.board[move_from(m)], entry)] <
                    value + QS_QUIET_EVASION_SLACK) {
                ++pruned;
                continue;
            }
        }
        if (quiescence_move<S>(m, value, child_qdepth, key, best)) return best;
    }

    // Pruned evasions prove no mate.
    if (pruned && best < MATE_RANGE_BOUND) best = value - 1;
    tt_store_upper(key, 1, best);
    return best;
}

template int32_t qsearch<WHITE>(int32_t, int32_t);
template int32_t qsearch<BLACK>(int32_t, int32_t);
template int32_t qsearch_in_check<WHITE>(int32_t, int32_t);
template int32_t qsearch_in_check<BLACK>(int32_t, int32_t);

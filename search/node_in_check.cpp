// The deep scouts in check: cut and all nodes, and the search that leaves
// one evasion out. In check every evasion is searched (no null move, no
// pruning) from the node's own list: the hash move first, then the evasions,
// generated only when the hash move does not settle the node. Later quiet
// evasions are searched less deep first. The three kinds differ only in a
// few rules, told where they apply.
#include "search/frame.h"

namespace {

template <Side S, ScoutKind K>
int32_t in_check_scout(int32_t value, int32_t depth, Move excluded) {
    int32_t result;
    if (scout_clamp(value, result)) return result;
    const uint64_t key = K == ScoutKind::EXCLUDE ? exclusion_key<S>(excluded) : current_ply->key;
    best_move_slot() = 0;
    if (is_repetition_draw()) return 0;
    if (!search_line_has_room()) return no_room_score();

    Move hash_move;
    if (scout_probe<S, K, true>(key, value, depth, hash_move, result)) return result;
    best_move_slot() = hash_move;
    if (hash_move && !side_calls::pseudo_legal<S>(hash_move)) hash_move = 0;

    // A hash move that stands alone is searched deeper.
    int32_t extension = 0;
    if constexpr (K == ScoutKind::CUT) {
        if (depth >= 16 && hash_move) extension = singular_extension<S, true>(value, depth, hash_move);
    }

    // Children: cut and all alternate; a check from the cut node goes one
    // ply down, or by the extension; quiet evasions get a ply back in
    // positions with much material on the board.
    auto child = [&](int32_t nd, bool gives_check) {
        return -scout_child_shallow_checks<S, K>(1 - value, nd, gives_check);
    };

    int32_t best = search_height() - MATE_SCORE;
    int32_t count = 0;
    EvasionList list;
    evasion_list_start(list, hash_move);
    MoveListEntry entry;
    while ((entry = evasion_list_next<S, HISTORY_KEY_ALL_BITS>(list)) != 0) {
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        if (K == ScoutKind::EXCLUDE && m == excluded) continue;
        if (m != hash_move) extension = 0;
        if (moves_back(m, value)) {
            ++count;
            if (best < 0) best = 0;
            continue;
        }
        if (!scout_make<S>(m, value)) continue;
        const bool gives_check = side_calls::enemy_checkers<S>(current_ply) != 0;
        const int32_t rich = rich_in_material(current_ply) ? 1 : 0;
        int32_t v;
        if (gives_check) {
            v = child(K == ScoutKind::CUT && extension ? depth + extension - 2 : depth - 1, true);
        } else if (count == 0) {
            v = child(depth + extension - 2 + (extension == 0 ? rich : 0), false);
        } else {
            v = child(in_check_reduced_depth(K, depth, count, rich), false);
            if (v >= value) v = child(depth - 2 + rich, false);
        }
        unmake_move<S>(m);
        if (v >= best) best = v;
        if (v >= value) {
            scout_store_lower<K>(key, m, depth, v);
            return v;
        }
        ++count;
    }

    scout_store_upper<K>(key, depth, best);
    return best;
}

}  // namespace

template <Side S>
int32_t search_cut_in_check(int32_t value, int32_t depth) {
    return in_check_scout<S, ScoutKind::CUT>(value, depth, 0);
}
template <Side S>
int32_t search_all_in_check(int32_t value, int32_t depth) {
    return in_check_scout<S, ScoutKind::ALL>(value, depth, 0);
}
template <Side S>
int32_t search_exclude_in_check(int32_t value, int32_t depth, Move excluded) {
    return in_check_scout<S, ScoutKind::EXCLUDE>(value, depth, excluded);
}

template int32_t search_cut_in_check<WHITE>(int32_t, int32_t);
template int32_t search_cut_in_check<BLACK>(int32_t, int32_t);
template int32_t search_all_in_check<WHITE>(int32_t, int32_t);
template int32_t search_all_in_check<BLACK>(int32_t, int32_t);
template int32_t search_exclude_in_check<WHITE>(int32_t, int32_t, Move);
template int32_t search_exclude_in_check<BLACK>(int32_t, int32_t, Move);

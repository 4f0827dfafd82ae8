// The quiescence of the principal variation: below a PV node whose depth
// has run out, captures (losing ones only at the first quiescence level),
// quiet checks and moves with a recorded positional gain settle the score,
// with the full window. In check, the evasions answer instead.
#include "search/frame.h"
#include "search/shallow_rules.h"
#include "uci/control.h"

namespace {

// The table probe of both quiescence searches: any stored bound of any
// depth that decides the window ends the node; otherwise the move of the
// deepest lower bound becomes the hash move.
bool quiescence_probe(uint64_t key, int32_t alpha, int32_t beta, Move& hash_move, int32_t& result) {
    return probe_bucket(key, hash_move, [&](const TTEntry& e) {
        if (e.flags & TT_EXACT) {
            result = e.value_upper;
            return true;
        }
        if (e.depth_lower && e.value_lower >= beta) {
            result = e.value_lower;
            return true;
        }
        if (e.depth_upper && e.value_upper <= alpha) {
            result = e.value_upper;
            return true;
        }
        return false;
    });
}

// One move searched below a quiescence node: made and evaluated, skipped
// when illegal (false), else v is its score. Checks go to the in-check twin.
template <Side S>
bool quiescence_child(Move m, int32_t alpha, int32_t beta, int32_t child_qdepth, int32_t& v) {
    constexpr Side O = opposite(S);
    if (!make_legal<S>(m, FULL_WINDOW_LO, FULL_WINDOW_HI)) return false;
    v = side_calls::enemy_checkers<S>(current_ply) ? -qsearch_pv_in_check<O>(-beta, -alpha, child_qdepth)
                                                   : -qsearch_pv<O>(-beta, -alpha, child_qdepth);
    unmake_move<S>(m);
    return true;
}

}  // namespace

template <Side S>
int32_t qsearch_pv(int32_t alpha, int32_t beta, int32_t qdepth) {
    constexpr Side O = opposite(S);
    constexpr int ENEMY = side_calls::enemy_pieces<S>();
    if (is_repetition_draw()) return 0;
    if (beta < -MATE_SCORE) return -MATE_SCORE;
    if (alpha > MATE_SCORE) return MATE_SCORE;
    if (!search_line_has_room()) return no_room_score();

    const uint64_t key = current_ply->key;
    Move hash_move;
    int32_t result;
    if (quiescence_probe(key, alpha, beta, hash_move, result)) return result;

    const int32_t e = current_ply->eval;
    int32_t best = e + STAND_PAT_BONUS;
    if (best >= beta) return best;
    if (best > alpha) alpha = best;

    // Far below alpha, captures of small pieces cannot lift the score.
    const Bitboard* bb = position.piece_bb;
    Bitboard targets = bb[ENEMY];
    if (e + STAND_PAT_BONUS < alpha - QS_NO_PAWN_TARGETS_MARGIN) {
        targets &= ~bb[side_calls::enemy<S>(WHITE_PAWN)];
        best = e + STAND_PAT_BONUS + QS_NO_PAWN_TARGETS_MARGIN;
        if (e + STAND_PAT_BONUS < alpha - QS_NO_MINOR_TARGETS_MARGIN) {
            targets &= ~enemy_minors<S>();
            if (e + STAND_PAT_BONUS < alpha - QS_NO_ROOK_TARGETS_MARGIN)
                targets &= ~bb[side_calls::enemy<S>(WHITE_ROOK)];
        }
    }

    MoveListEntry list[MOVE_LIST_SIZE];
    // Every capture of the list fits here, so none is ever lost.
    MoveListEntry deferred[MOVE_LIST_SIZE];
    int deferred_count = 0;
    MoveListEntry* const list_end = list + MOVE_LIST_SIZE;
    Move best_move = 0;
    int32_t v;

    auto score = [&](Move m, bool store_every_raise) {
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                best_move = m;
                if (store_every_raise || v >= beta) tt_store_lower(key, m, 1, v);
                if (v >= beta) return true;
            }
        }
        return false;
    };

    MoveListEntry* last = side_calls::gen_captures<S>(list, list_end, targets);
    tag_hash_move(list, last, hash_move, HASH_MOVE_KEY);
    for (MoveListEntry* at = list; at < last; ++at) {
        const MoveListEntry entry = take_greatest(at, last);
        const Move m = Move(entry & ENTRY_MOVE_MASK);
        if (!(entry & GOOD_CAPTURE_BITS) && m != hash_move && !side_calls::see_ok<S>(m)) {
            deferred[deferred_count++] = entry;
            continue;
        }
        if (!quiescence_child<S>(m, alpha, beta, qdepth - 1, v)) continue;
        if (score(m, false)) return v;
    }
    if (qdepth > 0) {
        for (int i = 0; i < deferred_count; ++i) {
            const Move m = Move(deferred[i] & ENTRY_MOVE_MASK);
            if (!quiescence_child<S>(m, alpha, beta, qdepth - 1, v)) continue;
            if (score(m, false)) return v;
        }
    }

    // Quiet checks while the position is not hopelessly below alpha.
    if (qdepth >= -2 && e >= alpha - qs_pv_checks_margin(qdepth)) {
        last = side_calls::gen_checks<S>(list, list_end, targets);
        for (MoveListEntry* at = list; at < last; ++at) {
            const Move m = Move(*at & ENTRY_MOVE_MASK);
            if (!quiescence_child<S>(m, alpha, beta, qdepth - 1, v)) continue;
            if (score(m, false)) return v;
        }

        // Quiet moves that the gain table says lift the position to alpha.
        if (qdepth >= 0 && alpha <= e + QS_PV_GAIN_MOVES_MARGIN) {
            last = side_calls::gen_gain_moves<S>(list, list_end, alpha - e);
            for (MoveListEntry* at = list; at < last; ++at) {
                const Move m = Move(*at & ENTRY_MOVE_MASK);
                if (!make_legal<S, true>(m, FULL_WINDOW_LO, FULL_WINDOW_HI)) continue;
                if (-current_ply->eval < alpha || side_calls::enemy_checkers<S>(current_ply)) {
                    unmake_move<S>(m);
                    continue;
                }
                v = -qsearch_pv<O>(-beta, -alpha, 0);
                unmake_move<S>(m);
                if (score(m, true)) return v;
            }
        }
    }

    if (best_move) {
        tt_store_exact(best_move, 1, best);
    } else {
        tt_store_upper(key, 1, best);
    }
    return best;
}

template <Side S>
int32_t qsearch_pv_in_check(int32_t alpha, int32_t beta, int32_t qdepth) {
    constexpr int ENEMY = side_calls::enemy_pieces<S>();
    if (is_repetition_draw()) return 0;
    if (beta < -MATE_SCORE) return -MATE_SCORE;
    if (alpha > MATE_SCORE) return MATE_SCORE;
    if (!search_line_has_room()) return no_room_score();

    const uint64_t key = current_ply->key;
    Move hash_move;
    int32_t result;
    if (quiescence_probe(key, alpha, beta, hash_move, result)) return result;

    // The further alpha lies above the evaluation, the fewer evasions can
    // reach it: then only captures, and only of the bigger pieces.
    const int32_t e = current_ply->eval;
    const Bitboard* bb = position.piece_bb;
    Bitboard targets;
    int32_t best;
    if (alpha <= e + QS_EVASION_CAPTURES_ONLY_MARGIN) {
        targets = ~Bitboard(0);
        best = search_height() - MATE_SCORE;
    } else if (alpha <= e + QS_EVASION_NO_PAWN_TARGETS_MARGIN) {
        targets = bb[ENEMY];
        best = e + QS_EVASION_CAPTURES_ONLY_MARGIN;
    } else {
        targets = bb[ENEMY] & ~bb[side_calls::enemy<S>(WHITE_PAWN)];
        if (alpha > e + QS_EVASION_NO_MINOR_TARGETS_MARGIN) targets &= ~enemy_minors<S>();
        best = e + QS_EVASION_NO_PAWN_TARGETS_MARGIN;
    }

    MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* const last = side_calls::gen_evasions<S>(list, list + MOVE_LIST_SIZE, targets);
    // A single evasion costs no quiescence depth.
    const int32_t child_qdepth = last - list == 1 ? qdepth : qdepth - 1;
    tag_hash_move(list, last, hash_move, HASH_MOVE_HIGH_KEY);

    Move best_move = 0;
    for (MoveListEntry* at = list; at < last; ++at) {
        const Move m = Move(take_greatest(at, last) & ENTRY_MOVE_MASK);
        int32_t v;
        if (!quiescence_child<S>(m, alpha, beta, child_qdepth, v)) continue;
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                best_move = m;
                tt_store_lower(key, m, 1, v);
                if (v >= beta) return v;
            }
        }
    }

    if (best_move) {
        tt_store_exact(best_move, 1, best);
    } else {
        tt_store_upper(key, 1, best);
    }
    return best;
}

template int32_t qsearch_pv<WHITE>(int32_t, int32_t, int32_t);
template int32_t qsearch_pv<BLACK>(int32_t, int32_t, int32_t);
template int32_t qsearch_pv_in_check<WHITE>(int32_t, int32_t, int32_t);
template int32_t qsearch_pv_in_check<BLACK>(int32_t, int32_t, int32_t);

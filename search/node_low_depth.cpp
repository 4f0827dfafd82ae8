// The scouts of the last plies before quiescence. Out of check the node is
// built for speed: static cut-offs before any move, a null move straight
// into quiescence, fewer moves the further the evaluation lies below the
// bound, and late, losing or futile moves pruned. In check it searches every
// evasion from its own list, skipping interpositions that lose material.
#include "search/frame.h"
#include "search/picker.h"

namespace {

// The probe of the low-depth nodes: any matching entry's bound may answer,
// whatever its flags; nothing is written to the table. A lower cutoff hands
// back the entry's own move as the move that proved it.
template <bool WritesBestMove>
bool low_depth_probe(uint64_t key, int32_t value, int32_t depth, Move& hash_move, int32_t& result) {
    const TTEntry* bucket = tt_bucket(key);
    const uint32_t hi = tt_key_hi(key);
    int hash_depth = 0;
    hash_move = 0;
    for (int i = 0; i < TT_BUCKET; ++i) {
        const TTEntry* e = &bucket[i];
        if (e->key_hi != hi) continue;
        if (e->depth_lower && e->depth_lower >= depth && e->value_lower >= value) {
            if (WritesBestMove) best_move_slot() = e->move;
            result = e->value_lower;
            return true;
        }
        if (e->depth_upper && e->depth_upper >= depth && e->value_upper < value) {
            result = e->value_upper;
            return true;
        }
        if (e->move && e->depth_lower > hash_depth) {
            hash_move = e->move;
            hash_depth = e->depth_lower;
        }
    }
    return false;
}

}  // namespace

template <Side S>
int32_t search_low_depth(int32_t value, int32_t depth) {
    constexpr Side O = opposite(S);
    constexpr int ENEMY = side_calls::enemy_pieces<S>();
    constexpr PieceCode OWN_KING = side_calls::own<S>(WHITE_KING);
    int32_t result;
    if (scout_clamp(value, result)) return result;
    best_move_slot() = 0;
    const int32_t eval = current_ply->eval;
    // So far below the bound that no sequence of moves is worth searching.
    if (value > eval + 1125) return value - 1;
    if (is_repetition_draw()) return 0;
    if (!search_line_has_room()) return no_room_score();

    const uint64_t key = current_ply->key;
    Move hash_move;
    if (low_depth_probe<true>(key, value, depth, hash_move, result)) return result;

    // So far above the bound that the opponent cannot come back in time.
    if (value <= eval - 10 * depth - 70) return eval;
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
    picker.hash_move = hash_move;
    picker.index = 0;
    picker.deferred_count = 0;
    picker.gain_threshold = 0;
    const Bitboard* bb = position.piece_bb;
    picker.targets = bb[ENEMY];
    if (value > eval + 8 * depth + 50) {
        // Only captures can reach the bound; of the smaller pieces only
        // those whose loss the bound leaves room for, and what is left out
        // raises the floor of the result.
        picker.state = PICK_CAPTURES_ONLY;
        if (value >= eval + 32 * depth + 75) {
            const Bitboard enemy_pawns = bb[side_calls::enemy<S>(WHITE_PAWN)];
            picker.targets &= ~enemy_pawns;
            if ((S == WHITE ? current_ply->white_attacks : current_ply->black_attacks) & enemy_pawns) best += 125;
            if (depth <= 3 && value >= eval + 32 * depth + 400) {
                picker.targets &= ~(bb[side_calls::enemy<S>(WHITE_KNIGHT)] |
                                    bb[side_calls::enemy<S>(WHITE_LIGHT_BISHOP)] |
                                    bb[side_calls::enemy<S>(WHITE_DARK_BISHOP)]);
                best += 300;
                if (value >= eval + 32 * depth + 600) {
                    picker.targets &= ~bb[side_calls::enemy<S>(WHITE_ROOK)];
                    best += 200;
                }
            }
        }
    } else if (depth <= 3 && value > eval + 4 * depth) {
        picker.state = PICK_GAIN;
        picker.gain_threshold = value - eval + 4 * depth + 5;
    } else {
        picker.state = PICK_ORDINARY;
    }

    const Bitboard own_blockers =
        S == WHITE ? current_ply->white_line_blockers : current_ply->black_line_blockers;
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
        if (count >= depth && picker.state == PICK_QUIET_STAGE && !(entry & 0xe000) && !blocker && pieces &&
            eval + 2 * depth + gain_table[gain_cell(position.board[from], entry)] < value + 2 * count + 40) {
            ++count;
            continue;
        }
        const bool capture = position.board[to] != EMPTY;
        if ((!capture || (depth <= 5 && !(entry & GOOD_CAPTURE_BITS))) && !blocker &&
            position.board[from] != OWN_KING && move_kind(m) != MOVE_EN_PASSANT && m != hash_move &&
            !side_calls::see_ok<S>(m)) {
            ++count;
            continue;
        }
        if (!make_legal<S>(m, value - 150, value + 150)) continue;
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
            if (count >= depth && 2 * depth - current_ply->eval < value + count) {
                unmake_move<S>(m);
                ++count;
                continue;
            }
            v = depth > 3 ? -search_low_depth<O>(1 - value, depth - 2) : -qsearch<O>(1 - value, 0);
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
        if (quiet && eval > value - 50) quiet_fail_low(m, depth);
    }

    // Only the full sequence lists every move: none legal is stalemate.
    if (count == 0 && picker.state <= PICK_CAPTURES_ONLY) return 0;
    tt_store_upper(key, depth, best);
    return best;
}

template <Side S>
int32_t search_low_depth_in_check(int32_t value, int32_t depth) {
    constexpr Side O = opposite(S);
    if (is_repetition_draw()) return 0;
    int32_t result;
    if (scout_clamp(value, result)) return result;
    if (!search_line_has_room()) return no_room_score();

    const uint64_t key = current_ply->key;
    Move hash_move;
    if (low_depth_probe<false>(key, value, depth, hash_move, result)) return result;
    if (hash_move && !side_calls::pseudo_legal<S>(hash_move)) hash_move = 0;

    int32_t best = search_height() - MATE_SCORE;
    int pruned = 0;
    const int32_t stored_depth = depth > 1 ? depth : 1;

    // Slot 0 holds the hash move; the evasions follow only if it does not
    // settle the node.
    MoveListEntry list[MOVE_LIST_SIZE];
    list[0] = hash_move;
    list[1] = 0;
    bool generated = false;
    for (int i = 0;; ++i) {
        if (!list[i]) {
            if (generated) break;
            generated = true;
            MoveListEntry* last = side_calls::gen_evasions<S>(list + 1, list + MOVE_LIST_SIZE, ~Bitboard(0));
            order_evasions<0xfffe>(list + 1, last, hash_move, 0, true);
            i = 1;
            if (!list[i]) break;
        }
        const MoveListEntry entry = list[i];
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
        if (!make_legal<S>(m, value - 150, value + 150)) continue;
        const int32_t rich = (current_ply->material_word & 0xff) >= 18 ? 1 : 0;
        int32_t v;
        if (side_calls::enemy_checkers<S>(current_ply)) {
            v = -search_low_depth_in_check<O>(1 - value, depth - 1 + rich);
        } else {
            const int32_t nd = depth - 2 + rich;
            v = nd <= 1 ? -qsearch<O>(1 - value, 0) : -search_low_depth<O>(1 - value, nd);
        }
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

// What every node search shares: the best-move slot, the score where the
// line has no room, the draw and moving-back tests, and the null-window
// frame of the cut, all and exclusion nodes (value clamp, table probe with
// its cutoff rules, null move, make-evaluate-legality step and the choice of
// child function).
#pragma once

#include <cmath>
#include <cstdint>

#include "board/make.h"
#include "board/keys.h"
#include "board/state.h"
#include "board/tables.h"
#include "board/types.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/history.h"
#include "search/nodes.h"
#include "search/scout_rules.h"
#include "search/side_calls.h"
#include "search/tt.h"
#include "uci/control.h"

// Scouts accept values inside -SCOUT_VALUE_LIMIT..SCOUT_VALUE_LIMIT.
constexpr int32_t SCOUT_VALUE_LIMIT = 29999;
// Bounds at or below this lie in the mate range, where the in-check scouts
// prune nothing: a pruned move might have been the only way out.
constexpr int32_t MATE_RANGE_BOUND = -25000;

// The move field of the record after the current one: the move last made
// from this node (0 for a null move), or what the node wrote there.
inline Move& best_move_slot() { return current_ply[1].move; }

// What a node returns where the line has no room left: its static
// evaluation, as a stand pat would, kept to the scores a node may return.
inline int32_t no_room_score() {
    const int32_t e = current_ply->eval;
    return e > SCOUT_VALUE_LIMIT ? SCOUT_VALUE_LIMIT : e < -SCOUT_VALUE_LIMIT ? -SCOUT_VALUE_LIMIT : e;
}

// A move that takes nothing and is no en passant or promotion (castling
// counts as quiet), tested in the node's own position.
inline bool quiet_move(Move m) { return position.board[move_to(m)] == EMPTY && (m & MOVE_EP_OR_PROMOTION_BITS) == 0; }

// The side's own previous move played straight back onto an empty square,
// while the node's bound is above 0 and the clock shows two reversible plies.
inline bool moves_back(Move m, int32_t bound) {
    return bound > 0 && current_ply->halfmove_clock >= 2 && position.board[move_to(m)] == EMPTY &&
           make_move_bits(move_to(m), move_from(m)) == current_ply[-1].move;
}

// The side has a knight, bishop, rook or queen (as the evaluation saw it).
template <Side S>
inline bool has_pieces(const PlyState* st) {
    return st->material_flags & (S == WHITE ? MATERIAL_FLAG_WHITE_PIECES : MATERIAL_FLAG_BLACK_PIECES);
}

// ---- The null-window frame of the cut, all and exclusion nodes ----------

// Values outside the scout range are answered at once: a value below -29999
// is always reached (a fail high), one above 29999 never (a fail low).
inline bool scout_clamp(int32_t value, int32_t& result) {
    if (value < -SCOUT_VALUE_LIMIT) {
        result = -SCOUT_VALUE_LIMIT;
        return true;
    }
    if (value > SCOUT_VALUE_LIMIT) {
        result = SCOUT_VALUE_LIMIT;
        return true;
    }
    return false;
}

// The fifty-move and repetition draws of a scout; a draw leaves no best move.
inline bool scout_draw() {
    if (!is_repetition_draw()) return false;
    best_move_slot() = 0;
    return true;
}

// The table probe of a scout under key (the position's key, or the
// exclusion key). Finds the hash move (the move of the deepest lower bound,
// the earlier entry on ties) and returns true with result when an entry's
// bound answers the question at this depth. Cut nodes take no lower cutoff
// from an all node's bound, all nodes no upper cutoff from a cut node's.
// Outside check a lower bound proved by a null move (no move stored) is
// trusted only while the side has a piece: with king and pawns alone passing
// may be the only way to hold. In check no null move was ever tried, so
// InCheck takes any lower bound.
template <Side S, ScoutKind K, bool InCheck = false>
inline bool scout_probe(uint64_t key, int32_t value, int32_t depth, Move& hash_move, int32_t& result) {
    TTEntry* bucket = tt_bucket(key);
    const uint32_t hi = tt_key_hi(key);
    const bool pieces = InCheck || has_pieces<S>(current_ply);
    int hash_depth = 0;
    hash_move = 0;
    for (int i = 0; i < TT_BUCKET; ++i) {
        TTEntry* e = &bucket[i];
        if (e->key_hi != hi) continue;
        if (e->move && e->depth_lower > hash_depth) {
            hash_move = e->move;
            hash_depth = e->depth_lower;
        }
        if (e->depth_lower >= depth && e->value_lower >= value &&
            (K != ScoutKind::CUT || !(e->flags & TT_LOWER_FROM_ALL)) && (pieces || e->move)) {
            e->age = tt_generation;
            best_move_slot() = hash_move;
            result = e->value_lower;
            return true;
        }
        if (e->depth_upper >= depth && e->value_upper < value &&
            (K != ScoutKind::ALL || !(e->flags & TT_UPPER_FROM_CUT))) {
            e->age = tt_generation;
            best_move_slot() = hash_move;
            result = e->value_upper;
            return true;
        }
    }
    return false;
}

// How far the null move reduces: double precision, in exactly this order,
// so both programs reduce alike.
inline int32_t null_move_reduction(int32_t depth, int32_t margin) {
    double a = 0.18 * double(depth);
    a = a + 3.1;
    a = a < 8.0 ? 8.0 : a;
    double m = double(margin);
    m = m > 225.0 ? 225.0 : m;
    m = m < 1.0 ? 1.0 : m;
    a = a + std::sqrt(m) / 10.0;
    a = a > double(depth) ? double(depth) : a;
    return int32_t(a);
}

// The child of a move without check at new depth 7 or less: quiescence at 1
// or less, else the low-depth node. child_value is 1 - the parent's value.
template <Side S>
inline int32_t shallow_child(int32_t child_value, int32_t new_depth) {
    constexpr Side O = opposite(S);
    return new_depth <= 1 ? qsearch<O>(child_value, 0) : search_low_depth<O>(child_value, new_depth);
}

// The child function of a scout's move or null move by its new depth, check
// and the parent's kind: cut and all nodes alternate, an exclusion search's
// children are cut nodes.
template <Side S, ScoutKind K>
inline int32_t scout_child(int32_t child_value, int32_t new_depth, bool gives_check) {
    constexpr Side O = opposite(S);
    if (gives_check) {
        if constexpr (K == ScoutKind::CUT)
            return search_all_in_check<O>(child_value, new_depth);
        else
            return search_cut_in_check<O>(child_value, new_depth);
    }
    if (new_depth <= 7) return shallow_child<S>(child_value, new_depth);
    if constexpr (K == ScoutKind::CUT)
        return search_all<O>(child_value, new_depth);
    else
        return search_cut<O>(child_value, new_depth);
}

// The same for the parents that send a checking move at new depth 7 or less
// to the low-depth node in check: the in-check scouts, and the root and PV
// nodes, whose null-window children are cut nodes as an all node's are.
template <Side S, ScoutKind K>
inline int32_t scout_child_shallow_checks(int32_t child_value, int32_t new_depth, bool gives_check) {
    if (gives_check && new_depth <= 7) return search_low_depth_in_check<opposite(S)>(child_value, new_depth);
    return scout_child<S, K>(child_value, new_depth, gives_check);
}

// The table stores of the deep scouts by kind: an all node marks its lower
// bounds, a cut node its upper bounds, as theirs; the exclusion searches
// store under their own key.
template <ScoutKind K>
inline void scout_store_lower(uint64_t key, Move m, int32_t depth, int32_t v) {
    if constexpr (K == ScoutKind::ALL)
        tt_store_lower_all(m, depth, v);
    else
        tt_store_lower(key, m, depth, v);
}
template <ScoutKind K>
inline void scout_store_upper(uint64_t key, int32_t depth, int32_t v) {
    if constexpr (K == ScoutKind::CUT)
        tt_store_upper_cut(depth, v);
    else
        tt_store_upper(key, depth, v);
}

// The null move of a scout, right after a probe without cutoff. Returns true
// with result on a null-move fail high; the bound is stored (under key) only
// when the node has no hash move, so an entry keeps its move.
template <Side S, ScoutKind K>
inline bool scout_null_move(uint64_t key, int32_t value, int32_t depth, Move hash_move, int32_t& result) {
    const int32_t eval = current_ply->eval;
    if (eval < value || !has_pieces<S>(current_ply)) return false;
    make_null_move();
    tt_prefetch(current_ply->key);
    const int32_t new_depth = depth - null_move_reduction(depth, eval - value);
    const int32_t r = -scout_child<S, K>(1 - value, new_depth, false);
    unmake_null_move();
    if (r < value) return false;
    if (!hash_move) scout_store_lower<K>(key, 0, depth, r);
    result = r;
    return true;
}

// White's make where the quiescence searches poll by the time check with no
// plies: counted as every white make, polled at the same counts.
template <Side S>
inline void make_move_time_polled(Move m) {
    if constexpr (S == WHITE) {
        ++nodes_white_moves;
        if ((nodes_white_moves & (NODE_POLL_INTERVAL - 1)) == 0 && control.searching) check_time_and_input(0);
        make_move<WHITE, false>(m);
    } else {
        make_move<BLACK>(m);
    }
}

// Makes a move and evaluates it with the window lo..hi (in the mover's view);
// a move that leaves the mover's king attacked is taken back (false). The
// child's table bucket is fetched while the evaluation runs, since the
// child probes it first.
template <Side S, bool TimePolled = false>
inline bool make_legal(Move m, int32_t lo, int32_t hi) {
    if constexpr (TimePolled)
        make_move_time_polled<S>(m);
    else
        make_move<S>(m);
    tt_prefetch(current_ply->key);
    evaluate(lo, hi, m);
    if (side_calls::own_checkers<S>(current_ply)) {
        unmake_move<S>(m);
        return false;
    }
    return true;
}

// A move of the cut, all and exclusion nodes, evaluated around value.
template <Side S>
inline bool scout_make(Move m, int32_t value) {
    return make_legal<S>(m, value - 300, value + 300);
}

// The singular extension of a cut node's hash move, in check or not: 0 when
// another move comes within depth of the bound; else 1, or 2 near the root
// (depth at least 4 x height), and 1 more, or 2 nearer still (8 x height),
// when none comes within twice that.
template <Side S, bool InCheck>
inline int32_t singular_extension(int32_t value, int32_t depth, Move hash_move) {
    auto exclude = [&](int32_t v) {
        return InCheck ? search_exclude_in_check<S>(v, exclusion_depth(depth), hash_move)
                       : search_exclude<S>(v, exclusion_depth(depth), hash_move);
    };
    const int32_t height = search_height();
    if (exclude(value - depth) >= value - depth) return 0;
    int32_t extension = depth >= 4 * height ? 2 : 1;
    if (exclude(value - 2 * depth) < value - 2 * depth) extension += depth >= 8 * height ? 2 : 1;
    return extension;
}

// Positions with this much material (phase) or more keep a ply for quiet
// evasions and checking replies.
constexpr uint32_t RICH_PHASE = 18;
inline bool rich_in_material(const PlyState* st) { return (st->material_word & 0xff) >= RICH_PHASE; }

// The enemy's knights and bishops.
template <Side S>
inline Bitboard enemy_minors() {
    const Bitboard* bb = position.piece_bb;
    return bb[SideTraits<S>::enemy(WHITE_KNIGHT)] | bb[SideTraits<S>::enemy(WHITE_LIGHT_BISHOP)] |
           bb[SideTraits<S>::enemy(WHITE_DARK_BISHOP)];
}

// The history and killer updates of a quiet move, in the node's own position
// after the move was taken back.
inline void quiet_fail_high(Move m, int32_t depth) {
    history_raise(position.board[move_from(m)], move_to(m), depth);
    killers_update(current_ply, m);
}
inline void quiet_fail_low(Move m, int32_t depth) {
    history_lower(position.board[move_from(m)], move_to(m), depth);
}

// ---- Shared by the other scouts -----------------------------------------

// A pawn of the side that has just arrived on to, no enemy pawn ahead of it
// on its own or a neighbouring file, and at least as far up the board as
// from_rank (counted from the side's own first rank, 0..7).
template <Side S>
inline bool passed_pawn_on(int to, int from_rank) {
    constexpr PieceCode PAWN = side_calls::own<S>(WHITE_PAWN);
    constexpr PieceCode ENEMY_PAWN = side_calls::enemy<S>(WHITE_PAWN);
    if (position.board[to] != PAWN) return false;
    const int rank = S == WHITE ? rank_of(to) : 7 - rank_of(to);
    if (rank < from_rank) return false;
    const Bitboard ahead = S == WHITE ? passed_pawn_mask_white[to] : passed_pawn_mask_black[to];
    return !(ahead & position.piece_bb[ENEMY_PAWN]);
}

// The table key of a search that leaves one move out: its entries never mix
// with those of the position's own searches, nor with those leaving out
// another move.
template <Side S>
inline uint64_t exclusion_key(Move excluded) {
    constexpr PieceCode OWN_KING = side_calls::own<S>(WHITE_KING);
    constexpr PieceCode ENEMY_KING = side_calls::enemy<S>(WHITE_KING);
    return current_ply->key ^ hash_key_piece[OWN_KING][move_from(excluded)] ^
           hash_key_piece[ENEMY_KING][move_to(excluded)];
}

// Ordering keys laid over the hash move's entry so that it sorts before
// every other entry of its list: all sixteen key bits, or the top twelve
// (the in-check quiescence searches), which leave the low four as they were.
constexpr uint32_t HASH_MOVE_KEY = 0xffff0000u;
constexpr uint32_t HASH_MOVE_HIGH_KEY = 0xfff00000u;

// The history masks of the in-check order: every history bit, or all but
// the lowest, which would land on the marker bit 15, so that the marker
// stays as the generator set it.
constexpr uint32_t HISTORY_KEY_ALL_BITS = 0xffff;
constexpr uint32_t HISTORY_KEY_KEEP_MARKER = 0xfffe;

// The in-check order of generated evasions, sorted descending: captures keep
// their ordering keys, then the two killers, then quiet evasions by history
// (HistoryMask picks the history bits laid over the marker bit 15). The hash
// move's entry takes hash_tag, which sorts it first; with drop_hash it
// becomes 0 instead, which sorts it last and ends the list, for a node that
// searched it before generating.
template <uint32_t HistoryMask>
inline void order_evasions(MoveListEntry* list, MoveListEntry* last, Move hash_move, uint32_t hash_tag,
                           bool drop_hash) {
    const Move k1 = current_ply->killer1, k2 = current_ply->killer2;
    for (MoveListEntry* e = list; e < last; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (hash_move && m == hash_move) {
            *e = drop_hash ? 0 : *e | hash_tag;
        } else if (*e <= 0x80000000u) {  // captures keep their ordering key
            if (m == k1) {
                *e |= 0x7fff8000u;
            } else if (m == k2) {
                *e |= 0x7fff0000u;
            } else {
                *e |= (uint32_t(history_table[position.board[move_from(m)]][move_to(m)]) & HistoryMask) << 15;
            }
        }
    }
    sort_entries_descending(list, last);
}

// Scans the key's bucket: an entry that answers the probe (answers(entry)
// true) ends it; otherwise the move of the deepest lower bound (the earlier
// entry on ties) becomes the hash move. Nothing is written to the table.
template <class Answers>
inline bool probe_bucket(uint64_t key, Move& hash_move, Answers answers) {
    const TTEntry* bucket = tt_bucket(key);
    const uint32_t hi = tt_key_hi(key);
    int hash_depth = 0;
    hash_move = 0;
    for (int i = 0; i < TT_BUCKET; ++i) {
        const TTEntry& e = bucket[i];
        if (e.key_hi != hi) continue;
        if (answers(e)) return true;
        if (e.move && e.depth_lower > hash_depth) {
            hash_move = e.move;
            hash_depth = e.depth_lower;
        }
    }
    return false;
}

// The probe of the low-depth and quiescence searches: any matching entry's
// bound at least depth deep (a depth of 0 is no bound) answers, whatever its
// flags. With WritesBestMove a lower cutoff hands back the entry's own move
// as the move that proved it. The quiescence searches take any depth
// (depth 1).
template <bool WritesBestMove>
inline bool shallow_probe(uint64_t key, int32_t value, int32_t depth, Move& hash_move, int32_t& result) {
    return probe_bucket(key, hash_move, [&](const TTEntry& e) {
        if (e.depth_lower && e.depth_lower >= depth && e.value_lower >= value) {
            if (WritesBestMove) best_move_slot() = e.move;
            result = e.value_lower;
            return true;
        }
        if (e.depth_upper && e.depth_upper >= depth && e.value_upper < value) {
            result = e.value_upper;
            return true;
        }
        return false;
    });
}

// The entry of the quiescence searches and of the low-depth node in check:
// draws first, then the clamp, the line's room and the table. True with
// result when the node is answered.
inline bool shallow_entry(int32_t value, int32_t depth, Move& hash_move, int32_t& result) {
    if (is_repetition_draw()) {
        result = 0;
        return true;
    }
    if (scout_clamp(value, result)) return true;
    if (!search_line_has_room()) {
        result = no_room_score();
        return true;
    }
    return shallow_probe<false>(current_ply->key, value, depth, hash_move, result);
}

// The own move list of the in-check scouts: the hash move in slot 0, then
// the evasions, generated (and ordered in the in-check order) only when the
// hash move has not settled the node. The hash move's generated entry sorts
// last and ends the list.
struct EvasionList {
    MoveListEntry entries[MOVE_LIST_SIZE];
    Move hash_move;
    int next;
    bool generated;
};

inline void evasion_list_start(EvasionList& l, Move hash_move) {
    l.entries[0] = hash_move;
    l.entries[1] = 0;
    l.hash_move = hash_move;
    l.next = 0;
    l.generated = false;
}

// The next entry of the list, 0 at its end.
template <Side S, uint32_t HistoryMask>
inline MoveListEntry evasion_list_next(EvasionList& l) {
    if (!l.entries[l.next]) {
        if (l.generated) return 0;
        l.generated = true;
        MoveListEntry* last = side_calls::gen_evasions<S>(l.entries + 1, l.entries + MOVE_LIST_SIZE, ~Bitboard(0));
        order_evasions<HistoryMask>(l.entries + 1, last, l.hash_move, 0, true);
        l.next = 1;
        if (!l.entries[1]) return 0;
    }
    return l.entries[l.next++];
}

// Takes the greatest entry of [from, last) and swaps it to the front. Entries
// of one list are distinct, so the order taken is the same whatever the
// order of the rest.
inline MoveListEntry take_greatest(MoveListEntry* from, MoveListEntry* last) {
    MoveListEntry* best = from;
    for (MoveListEntry* e = from + 1; e < last; ++e)
        if (*e > *best) best = e;
    const MoveListEntry x = *best;
    *best = *from;
    *from = x;
    return x;
}

// Marks the hash move's entry so that it is taken first.
inline void tag_hash_move(MoveListEntry* list, MoveListEntry* last, Move hash_move, uint32_t tag) {
    if (!hash_move) return;
    for (MoveListEntry* e = list; e < last; ++e)
        if ((*e & ENTRY_MOVE_MASK) == hash_move) *e |= tag;
}

// The node searches, one function per kind of node and side to move, and the
// score constants and line bounds they share.
//
// Every node kind exists once as a template over the side to move, which the
// nodes call directly; the named twins (search_pv_white, search_cut_black,
// ...) that the tests call are thin wrappers around the two instantiations.
// A white node's children are black nodes and the reverse.
//
// The PV family takes a full window (alpha, beta). Every other node is a
// scout: it takes (value, depth), searches the window [value - 1, value)
// and answers whether the position is worth at least value; a child is
// called with (1 - value, new depth) and its result negated. Quiescence
// functions take a quiescence depth in place of the depth.
#pragma once

#include <cstdint>

#include "board/state.h"
#include "board/types.h"

// The best value of a node before any move has returned one.
constexpr int32_t NO_SCORE_YET = -32750;

// Distance of the current record from the root record in slot 1.
inline int search_height() { return int(current_ply - ply_stack) - 1; }

// Room for one more move in the records and in the key list. A node that
// finds none answers with its static evaluation (kept inside its window)
// instead of searching on; normal lines never come near.
inline bool search_line_has_room() {
    return current_ply < ply_stack + PLY_STACK_SIZE - 1 && repetition_top < REPETITION_KEYS_SIZE - 1;
}

// Full-window nodes: (alpha, beta) from the side to move's point of view,
// depth in half-plies, in_check non-zero when the side to move is in check;
// the quiescence searches take a quiescence depth.
template <Side S>
int32_t search_pv(int32_t alpha, int32_t beta, int32_t depth, int32_t in_check);
template <Side S>
int32_t qsearch_pv(int32_t alpha, int32_t beta, int32_t qdepth);
template <Side S>
int32_t qsearch_pv_in_check(int32_t alpha, int32_t beta, int32_t qdepth);

// Null-window nodes: is the position worth at least value? A result >= value
// is a fail high, a result < value a fail low. Cut and all nodes: not in
// check, depth 8 or more; in check, 7 or more; low-depth nodes below.
template <Side S>
int32_t search_cut(int32_t value, int32_t depth);
template <Side S>
int32_t search_all(int32_t value, int32_t depth);
template <Side S>
int32_t search_cut_in_check(int32_t value, int32_t depth);
template <Side S>
int32_t search_all_in_check(int32_t value, int32_t depth);
template <Side S>
int32_t search_low_depth(int32_t value, int32_t depth);
template <Side S>
int32_t search_low_depth_in_check(int32_t value, int32_t depth);
template <Side S>
int32_t qsearch(int32_t value, int32_t qdepth);
template <Side S>
int32_t qsearch_in_check(int32_t value, int32_t qdepth);

// Exclusion searches of the side's own position: does any move other than
// excluded reach value? A result below value means none does.
template <Side S>
int32_t search_exclude(int32_t value, int32_t depth, Move excluded);
template <Side S>
int32_t search_exclude_in_check(int32_t value, int32_t depth, Move excluded);

inline int32_t search_pv_white(int32_t alpha, int32_t beta, int32_t depth, int32_t in_check) {
    return search_pv<WHITE>(alpha, beta, depth, in_check);
}
inline int32_t search_pv_black(int32_t alpha, int32_t beta, int32_t depth, int32_t in_check) {
    return search_pv<BLACK>(alpha, beta, depth, in_check);
}
inline int32_t qsearch_pv_white(int32_t alpha, int32_t beta, int32_t qdepth) {
    return qsearch_pv<WHITE>(alpha, beta, qdepth);
}
inline int32_t qsearch_pv_in_check_black(int32_t alpha, int32_t beta, int32_t qdepth) {
    return qsearch_pv_in_check<BLACK>(alpha, beta, qdepth);
}
inline int32_t search_cut_white(int32_t value, int32_t depth) { return search_cut<WHITE>(value, depth); }
inline int32_t search_cut_black(int32_t value, int32_t depth) { return search_cut<BLACK>(value, depth); }
inline int32_t search_all_white(int32_t value, int32_t depth) { return search_all<WHITE>(value, depth); }
inline int32_t search_all_black(int32_t value, int32_t depth) { return search_all<BLACK>(value, depth); }
inline int32_t search_cut_in_check_white(int32_t value, int32_t depth) {
    return search_cut_in_check<WHITE>(value, depth);
}
inline int32_t search_cut_in_check_black(int32_t value, int32_t depth) {
    return search_cut_in_check<BLACK>(value, depth);
}
inline int32_t search_all_in_check_white(int32_t value, int32_t depth) {
    return search_all_in_check<WHITE>(value, depth);
}
inline int32_t search_all_in_check_black(int32_t value, int32_t depth) {
    return search_all_in_check<BLACK>(value, depth);
}
inline int32_t search_low_depth_white(int32_t value, int32_t depth) {
    return search_low_depth<WHITE>(value, depth);
}
inline int32_t search_low_depth_black(int32_t value, int32_t depth) {
    return search_low_depth<BLACK>(value, depth);
}
inline int32_t search_low_depth_in_check_white(int32_t value, int32_t depth) {
    return search_low_depth_in_check<WHITE>(value, depth);
}
inline int32_t search_low_depth_in_check_black(int32_t value, int32_t depth) {
    return search_low_depth_in_check<BLACK>(value, depth);
}
inline int32_t qsearch_white(int32_t value, int32_t qdepth) { return qsearch<WHITE>(value, qdepth); }
inline int32_t qsearch_black(int32_t value, int32_t qdepth) { return qsearch<BLACK>(value, qdepth); }
inline int32_t qsearch_in_check_white(int32_t value, int32_t qdepth) {
    return qsearch_in_check<WHITE>(value, qdepth);
}
inline int32_t qsearch_in_check_black(int32_t value, int32_t qdepth) {
    return qsearch_in_check<BLACK>(value, qdepth);
}
inline int32_t search_exclude_white(int32_t value, int32_t depth, Move excluded) {
    return search_exclude<WHITE>(value, depth, excluded);
}
inline int32_t search_exclude_black(int32_t value, int32_t depth, Move excluded) {
    return search_exclude<BLACK>(value, depth, excluded);
}
inline int32_t search_exclude_in_check_white(int32_t value, int32_t depth, Move excluded) {
    return search_exclude_in_check<WHITE>(value, depth, excluded);
}
inline int32_t search_exclude_in_check_black(int32_t value, int32_t depth, Move excluded) {
    return search_exclude_in_check<BLACK>(value, depth, excluded);
}

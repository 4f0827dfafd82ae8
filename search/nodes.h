// The node searches, one function per kind of node and side to move.
//
// The PV family takes a full window (alpha, beta). Every other node is a
// scout: it takes (value, depth), searches the window [value - 1, value)
// and answers whether the position is worth at least value; a child is
// called with (1 - value, new depth) and its result negated. Quiescence
// functions take a quiescence depth in place of the depth.
#pragma once

#include <cstdint>

#include "board/types.h"

// Full-window nodes: the principal variation and its quiescence.
int32_t search_pv_white(int32_t alpha, int32_t beta, int32_t depth, int32_t in_check);
int32_t search_pv_black(int32_t alpha, int32_t beta, int32_t depth, int32_t in_check);
int32_t qsearch_pv_white(int32_t alpha, int32_t beta, int32_t qdepth);
int32_t qsearch_pv_black(int32_t alpha, int32_t beta, int32_t qdepth);
int32_t qsearch_pv_in_check_white(int32_t alpha, int32_t beta, int32_t qdepth);
int32_t qsearch_pv_in_check_black(int32_t alpha, int32_t beta, int32_t qdepth);

// Scouts, not in check: depth 8 or more (cut, all), 7 or less (low depth).
int32_t search_cut_white(int32_t value, int32_t depth);
int32_t search_cut_black(int32_t value, int32_t depth);
int32_t search_all_white(int32_t value, int32_t depth);
int32_t search_all_black(int32_t value, int32_t depth);
int32_t search_low_depth_white(int32_t value, int32_t depth);
int32_t search_low_depth_black(int32_t value, int32_t depth);

// Scouts in check: depth 7 or more (cut, all), 7 or less (low depth).
int32_t search_cut_in_check_white(int32_t value, int32_t depth);
int32_t search_cut_in_check_black(int32_t value, int32_t depth);
int32_t search_all_in_check_white(int32_t value, int32_t depth);
int32_t search_all_in_check_black(int32_t value, int32_t depth);
int32_t search_low_depth_in_check_white(int32_t value, int32_t depth);
int32_t search_low_depth_in_check_black(int32_t value, int32_t depth);

// Quiescence scouts.
int32_t qsearch_white(int32_t value, int32_t qdepth);
int32_t qsearch_black(int32_t value, int32_t qdepth);
int32_t qsearch_in_check_white(int32_t value, int32_t qdepth);
int32_t qsearch_in_check_black(int32_t value, int32_t qdepth);

// Whether some move but the excluded one reaches value (a result >= value);
// the position is the caller's own, not a child.
int32_t search_exclude_white(int32_t value, int32_t depth, Move excluded);
int32_t search_exclude_black(int32_t value, int32_t depth, Move excluded);
int32_t search_exclude_in_check_white(int32_t value, int32_t depth, Move excluded);
int32_t search_exclude_in_check_black(int32_t value, int32_t depth, Move excluded);

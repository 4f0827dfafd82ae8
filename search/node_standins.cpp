// Stand-ins for the scouts that are not written yet. Each answers its
// question with the PV search on the window (value - 1, value), which gives
// a true fail high or fail low, only more slowly; an exclusion search
// reports that some other move reaches the value (nothing is singular).
// This file goes away as the real nodes land.
#include "search/nodes.h"

int32_t search_cut_white(int32_t value, int32_t depth) { return search_pv_white(value - 1, value, depth, 0); }
int32_t search_cut_black(int32_t value, int32_t depth) { return search_pv_black(value - 1, value, depth, 0); }
int32_t search_all_white(int32_t value, int32_t depth) { return search_pv_white(value - 1, value, depth, 0); }
int32_t search_all_black(int32_t value, int32_t depth) { return search_pv_black(value - 1, value, depth, 0); }
int32_t search_low_depth_white(int32_t value, int32_t depth) { return search_pv_white(value - 1, value, depth, 0); }
int32_t search_low_depth_black(int32_t value, int32_t depth) { return search_pv_black(value - 1, value, depth, 0); }

int32_t search_cut_in_check_white(int32_t value, int32_t depth) { return search_pv_white(value - 1, value, depth, 1); }
int32_t search_cut_in_check_black(int32_t value, int32_t depth) { return search_pv_black(value - 1, value, depth, 1); }
int32_t search_all_in_check_white(int32_t value, int32_t depth) { return search_pv_white(value - 1, value, depth, 1); }
int32_t search_all_in_check_black(int32_t value, int32_t depth) { return search_pv_black(value - 1, value, depth, 1); }
int32_t search_low_depth_in_check_white(int32_t value, int32_t depth) {
    return search_pv_white(value - 1, value, depth, 1);
}
int32_t search_low_depth_in_check_black(int32_t value, int32_t depth) {
    return search_pv_black(value - 1, value, depth, 1);
}

int32_t qsearch_white(int32_t value, int32_t qdepth) { return qsearch_pv_white(value - 1, value, qdepth); }
int32_t qsearch_black(int32_t value, int32_t qdepth) { return qsearch_pv_black(value - 1, value, qdepth); }
int32_t qsearch_in_check_white(int32_t value, int32_t qdepth) { return qsearch_pv_in_check_white(value - 1, value, qdepth); }
int32_t qsearch_in_check_black(int32_t value, int32_t qdepth) { return qsearch_pv_in_check_black(value - 1, value, qdepth); }

int32_t search_exclude_white(int32_t value, int32_t, Move) { return value; }
int32_t search_exclude_black(int32_t value, int32_t, Move) { return value; }
int32_t search_exclude_in_check_white(int32_t value, int32_t, Move) { return value; }
int32_t search_exclude_in_check_black(int32_t value, int32_t, Move) { return value; }

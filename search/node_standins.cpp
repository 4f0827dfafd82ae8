// Stand-ins for the scouts that are not written yet. Each answers its
// question with the PV search on the window (value - 1, value), which gives
// a true fail high or fail low, only more slowly; an exclusion search
// reports that some other move reaches the value (nothing is singular).
// This file goes away as the real nodes land.
#include "search/nodes.h"

template <Side S>
int32_t search_cut(int32_t value, int32_t depth) {
    return search_pv<S>(value - 1, value, depth, 0);
}
template <Side S>
int32_t search_all(int32_t value, int32_t depth) {
    return search_pv<S>(value - 1, value, depth, 0);
}
template <Side S>
int32_t search_low_depth(int32_t value, int32_t depth) {
    return search_pv<S>(value - 1, value, depth, 0);
}
template <Side S>
int32_t search_cut_in_check(int32_t value, int32_t depth) {
    return search_pv<S>(value - 1, value, depth, 1);
}
template <Side S>
int32_t search_all_in_check(int32_t value, int32_t depth) {
    return search_pv<S>(value - 1, value, depth, 1);
}
template <Side S>
int32_t search_low_depth_in_check(int32_t value, int32_t depth) {
    return search_pv<S>(value - 1, value, depth, 1);
}
template <Side S>
int32_t qsearch(int32_t value, int32_t qdepth) {
    return qsearch_pv<S>(value - 1, value, qdepth);
}
template <Side S>
int32_t qsearch_in_check(int32_t value, int32_t qdepth) {
    return qsearch_pv_in_check<S>(value - 1, value, qdepth);
}
template <Side S>
int32_t search_exclude(int32_t value, int32_t, Move) {
    return value;
}
template <Side S>
int32_t search_exclude_in_check(int32_t value, int32_t, Move) {
    return value;
}

#define KESTROVA_STANDIN_SIDES(S)                                    \
    template int32_t search_cut<S>(int32_t, int32_t);                \
    template int32_t search_all<S>(int32_t, int32_t);                \
    template int32_t search_low_depth<S>(int32_t, int32_t);          \
    template int32_t search_cut_in_check<S>(int32_t, int32_t);       \
    template int32_t search_all_in_check<S>(int32_t, int32_t);       \
    template int32_t search_low_depth_in_check<S>(int32_t, int32_t); \
    template int32_t qsearch<S>(int32_t, int32_t);                   \
    template int32_t qsearch_in_check<S>(int32_t, int32_t);          \
    template int32_t search_exclude<S>(int32_t, int32_t, Move);      \
    template int32_t search_exclude_in_check<S>(int32_t, int32_t, Move);
KESTROVA_STANDIN_SIDES(WHITE)
KESTROVA_STANDIN_SIDES(BLACK)
#undef KESTROVA_STANDIN_SIDES

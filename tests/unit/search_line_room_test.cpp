// A line that reaches the end of the records or of the key list: every node
// answers with its static evaluation, kept inside the scout range, and
// touches nothing. Lines of forced replies and checks can keep their depth
// long enough to get there.
#include <gtest/gtest.h>

#include <functional>

#include "search_node_util.h"

using namespace search_node;

namespace {

struct NodeCall {
    const char* name;
    bool in_check;
    std::function<int32_t(int32_t)> call;  // with the side to move's value
};

// Every node function of the side to move, called with a bound near value.
template <Side S>
std::vector<NodeCall> node_calls() {
    return {
        {"pv", false, [](int32_t v) { return search_pv<S>(v - 50, v + 50, 6, 0); }},
        {"pv in check", true, [](int32_t v) { return search_pv<S>(v - 50, v + 50, 6, 1); }},
        {"qsearch pv", false, [](int32_t v) { return qsearch_pv<S>(v - 50, v + 50, 1); }},
        {"qsearch pv in check", true, [](int32_t v) { return qsearch_pv_in_check<S>(v - 50, v + 50, 1); }},
        {"cut", false, [](int32_t v) { return search_cut<S>(v, 10); }},
        {"all", false, [](int32_t v) { return search_all<S>(v, 10); }},
        {"exclude", false, [](int32_t v) { return search_exclude<S>(v, 10, 0); }},
        {"low depth", false, [](int32_t v) { return search_low_depth<S>(v, 4); }},
        {"qsearch", false, [](int32_t v) { return qsearch<S>(v, 0); }},
        {"cut in check", true, [](int32_t v) { return search_cut_in_check<S>(v, 10); }},
        {"all in check", true, [](int32_t v) { return search_all_in_check<S>(v, 10); }},
        {"exclude in check", true, [](int32_t v) { return search_exclude_in_check<S>(v, 10, 0); }},
        {"low depth in check", true, [](int32_t v) { return search_low_depth_in_check<S>(v, 4); }},
        {"qsearch in check", true, [](int32_t v) { return qsearch_in_check<S>(v, 0); }},
    };
}

// Moves the root record to the last slot that has no room for a child.
void root_at_last_record() {
    const PlyState root = *current_ply;
    current_ply = &ply_stack[PLY_STACK_SIZE - 1];
    *current_ply = root;
}

template <Side S>
void check_nodes(const char* quiet_fen, const char* check_fen) {
    for (const NodeCall& n : node_calls<S>()) {
        for (bool keys_full : {false, true}) {
            fresh_tables();
            set_up_root(n.in_check ? check_fen : quiet_fen);
            if (keys_full) {
                repetition_top = REPETITION_KEYS_SIZE - 1;
                repetition_keys[repetition_top] = current_ply->key;
            } else {
                root_at_last_record();
            }
            const Snapshot before;
            const int32_t eval = current_ply->eval;
            EXPECT_EQ(n.call(eval + 7), eval) << n.name << " " << quiet_fen << (keys_full ? " keys" : " records");
            before.expect_unchanged(false, n.name);
            EXPECT_EQ(total_nodes(), 0u) << n.name << ": no move was made";
        }
    }
}

TEST(SearchLineRoom, EveryNodeStandsPatWithoutRoom) {
    check_nodes<WHITE>("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                       "4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    check_nodes<BLACK>("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3",
                       "R3k3/8/8/8/8/8/8/4K3 b - - 0 1");
}

}  // namespace

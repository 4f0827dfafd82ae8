// Helpers shared by the search tests: a root set up the way the search start
// sets it up, and searches of it without polls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movetext.h"
#include "board/setup.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "search/frame.h"
#include "search/history.h"
#include "search/nodes.h"
#include "search/tt.h"
#include "uci/control.h"

namespace search_node {

// The tables as a new game leaves them, no running search (so nothing
// polls), a clock.
inline void fresh_tables() {
    if (!tt_allocated) tt_resize(4);
    tt_clear();
    eval_cache_clear();
    gain_table_clear();
    history_reset();
    control.searching = 0;
    control.no_time_limit = 0;
}

// Sets up the FEN and the moves after it, then moves the position to the
// root record with the game's keys in the repetition list, as a search
// start does.
inline void set_up_root(const std::string& fen, const std::string& moves = "") {
    testing::internal::CaptureStdout();
    parse_fen(fen.c_str());
    apply_move_list(moves.c_str());
    testing::internal::GetCapturedStdout();
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, 0);
    const int top = int(current_ply - ply_stack);
    for (int i = 0; i <= top; ++i) repetition_keys[i] = ply_stack[i].key;
    repetition_top = top;
    const PlyState root = *current_ply;
    std::memset(ply_stack, 0, sizeof(PlyState) * PLY_STACK_SIZE);
    ply_stack[1] = root;
    current_ply = &ply_stack[1];
    reset_node_counters();
}

inline bool side_in_check() {
    return position.side_to_move ? current_ply->white_king_checkers != 0
                                 : current_ply->black_king_checkers != 0;
}

// The PV search of the current position with the full window.
inline int32_t search_here(int32_t depth, int32_t alpha = -MATE_SCORE, int32_t beta = MATE_SCORE) {
    const int32_t check = side_in_check();
    return position.side_to_move ? search_pv_white(alpha, beta, depth, check)
                                 : search_pv_black(alpha, beta, depth, check);
}

// The position block, the records up to the current one and the key list,
// as a node found them. A scout may leave new killers in its own record;
// nothing else may differ.
class Snapshot {
public:
    Snapshot()
        : position_(position),
          current_(current_ply),
          records_(ply_stack, current_ply + 1),
          keys_(repetition_keys, repetition_keys + repetition_top + 1) {}

    void expect_unchanged(bool killers_may_change, const std::string& where = "") const {
        EXPECT_EQ(std::memcmp(&position, &position_, sizeof(Position)), 0) << where << ": position block";
        ASSERT_EQ(current_ply, current_) << where;
        std::vector<PlyState> now(ply_stack, current_ply + 1);
        if (killers_may_change) {
            now.back().killer1 = records_.back().killer1;
            now.back().killer2 = records_.back().killer2;
        }
        EXPECT_EQ(std::memcmp(now.data(), records_.data(), sizeof(PlyState) * now.size()), 0) << where << ": records";
        ASSERT_EQ(size_t(repetition_top + 1), keys_.size()) << where;
        EXPECT_EQ(std::memcmp(repetition_keys, keys_.data(), sizeof(uint64_t) * keys_.size()), 0) << where << ": keys";
    }

private:
    Position position_;
    PlyState* current_;
    std::vector<PlyState> records_;
    std::vector<uint64_t> keys_;
};

// The coordinate text of a move.
inline std::string text_of(Move m) {
    char buf[8];
    return move_to_text(m, buf);
}

// "mate N" of the output for a score.
inline int mate_distance(int32_t score) { return score > 0 ? (30001 - score) / 2 : (-30000 - score) / 2; }

}  // namespace search_node

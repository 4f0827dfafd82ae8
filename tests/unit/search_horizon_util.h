// Helpers of the tests of the nodes next to the horizon (quiescence, low-depth
// nodes and their in-check twins): a call of the side to move's node that
// checks the node left the position, the keys and the records as it found
// them; children that answer from the table at once, so which moves a node
// tried shows in its result; positions run in both colours.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/make.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "board_test_util.h"
#include "search_node_util.h"

namespace horizon {

using namespace search_node;

enum class Node { QUIESCENCE, QUIESCENCE_IN_CHECK, LOW_DEPTH, LOW_DEPTH_IN_CHECK };

inline bool white_to_move() { return position.side_to_move == WHITE; }

// The node of the side to move; depth is the quiescence depth for the
// quiescence searches.
inline int32_t call_node(Node node, int32_t value, int32_t depth) {
    const bool w = white_to_move();
    switch (node) {
    case Node::QUIESCENCE:
        return w ? qsearch_white(value, depth) : qsearch_black(value, depth);
    case Node::QUIESCENCE_IN_CHECK:
        return w ? qsearch_in_check_white(value, depth) : qsearch_in_check_black(value, depth);
    case Node::LOW_DEPTH:
        return w ? search_low_depth_white(value, depth) : search_low_depth_black(value, depth);
    case Node::LOW_DEPTH_IN_CHECK:
        return w ? search_low_depth_in_check_white(value, depth)
                 : search_low_depth_in_check_black(value, depth);
    }
    return 0;
}

// Runs the node with fresh node counters and checks it restored everything.
inline int32_t run_node(Node node, int32_t value, int32_t depth) {
    const Snapshot before;
    reset_node_counters();
    const int32_t result = call_node(node, value, depth);
    before.expect_unchanged(node == Node::LOW_DEPTH);
    return result;
}

// Moves made by the side to move of the node, and by its opponent.
inline uint64_t own_makes() { return white_to_move() ? nodes_white_moves : nodes_black_moves; }
inline uint64_t enemy_makes() { return white_to_move() ? nodes_black_moves : nodes_white_moves; }

// The first entry of the key's bucket that belongs to the key, or null.
inline const TTEntry* entry_of(uint64_t key) {
    const TTEntry* b = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i)
        if (b[i].key_hi == tt_key_hi(key)) return &b[i];
    return nullptr;
}

// Move texts of the unflipped position, read in the position a case runs on.
struct MoveReader {
    bool flipped;
    Move operator()(const std::string& text) const {
        const std::string t = flipped ? flip_move_text(text) : text;
        const int from = (t[0] - 'a') + 8 * (t[1] - '1'), to = (t[2] - 'a') + 8 * (t[3] - '1');
        return complete_move_kind(make_move_bits(from, to));
    }
};

// Runs body on the position after fresh tables, and on its colour-flipped
// twin; body(read) gets the reader of the original's move texts.
template <typename Body>
void in_both_colours(const std::string& fen, const std::string& moves, Body body) {
    for (bool flipped : {false, true}) {
        const std::string f = flipped ? board_test::flip_fen(fen) : fen;
        SCOPED_TRACE(f + (moves.empty() ? "" : " moves ") + (flipped ? flip_move_list(moves) : moves));
        fresh_tables();
        set_up_root(f, flipped ? flip_move_list(moves) : moves);
        body(MoveReader{flipped});
    }
}

// Makes a move from the root the way a node would, so the next call runs one
// ply above it.
inline void play(Move m) {
    ASSERT_TRUE(make_if_legal(m));
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, m);
}

inline uint64_t child_key(Move m) {
    EXPECT_TRUE(make_if_legal(m));
    const uint64_t key = current_ply->key;
    unmake_last_move(m);
    return key;
}

// What the target move scores when a node tries it; every other move then
// scores -PLANTED, below any floor these tests meet.
constexpr int32_t PLANTED = 20000;

// Gives every legal move's child a table answer that ends it before it moves:
// the target's child fails low for any value, so the target scores PLANTED;
// every other child fails high. Deep enough for any child kind.
inline void plant_children(Move target) {
    MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* const last = gen_all_moves(list, list + MOVE_LIST_SIZE);
    bool found = false;
    for (MoveListEntry* e = list; e < last; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (!make_if_legal(m)) continue;
        const uint64_t key = current_ply->key;
        unmake_last_move(m);
        if (m == target) {
            tt_store_upper(key, 200, -PLANTED);
            found = true;
        } else {
            tt_store_lower(key, 0, 200, PLANTED);
        }
    }
    EXPECT_TRUE(found) << "the target is a legal move";
}

}  // namespace horizon

// The null-window frame: value clamp, draw exits, the probe's cutoff rules,
// the null-move reduction, and the history and killer updates.
#include <gtest/gtest.h>

#include "board/make.h"
#include "search/frame.h"
#include "search/history.h"
#include "search_node_util.h"

using namespace search_node;

namespace {

TEST(SearchFrame, NullMoveReduction) {
    struct Case {
        int depth, margin, new_depth;
    };
    const Case cases[] = {
        {8, -500, 0},   {8, 0, 0},      {8, 1000, 0},    {9, 99, 1},   {9, 100, 0},
        {10, 99, 2},    {10, 0, 2},     {16, 99, 8},     {16, 100, 7}, {30, 224, 21},
        {30, 225, 20},  {30, 5000, 20}, {40, 0, 30},     {60, 225, 45},
        // min(a, depth): a shallow depth reduces to nothing left.
        {2, 225, 0},    {7, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.depth - null_move_reduction(c.depth, c.margin), c.new_depth)
            << c.depth << " " << c.margin;
}

TEST(SearchFrame, HistoryAndKillerUpdates) {
    history_reset();
    history_raise(WHITE_KNIGHT, 21, 20);
    EXPECT_EQ(history_table[WHITE_KNIGHT][21], 2048 + (((65280 - 2048) * 20) >> 8));
    history_lower(BLACK_KNIGHT, 45, 20);
    EXPECT_EQ(history_table[BLACK_KNIGHT][45], 2048 - 160);
    EXPECT_EQ(history_table[BLACK_KNIGHT][21], 2048) << "white and black rows are apart";

    // Deep extensions weigh like 256 half-plies: the raise reaches the
    // ceiling and stays in 16 bits, the lower reaches 0 and not below.
    history_raise(WHITE_ROOK, 0, 300);
    EXPECT_EQ(history_table[WHITE_ROOK][0], 65280);
    history_raise(WHITE_ROOK, 0, 300);
    EXPECT_EQ(history_table[WHITE_ROOK][0], 65280);
    history_lower(WHITE_ROOK, 0, 1000);
    EXPECT_EQ(history_table[WHITE_ROOK][0], 0);
    history_reset();
    EXPECT_EQ(history_table[WHITE_ROOK][0], 2048);

    PlyState record{};
    killers_update(&record, 100);
    killers_update(&record, 200);
    EXPECT_EQ(record.killer1, 200);
    EXPECT_EQ(record.killer2, 100);
    killers_update(&record, 200);
    EXPECT_EQ(record.killer1, 200) << "the first killer failing high again changes nothing";
    EXPECT_EQ(record.killer2, 100);
}

TEST(SearchFrame, ValueClampAndDraws) {
    int32_t r = 0;
    EXPECT_TRUE(scout_clamp(-30000, r));
    EXPECT_EQ(r, -29999);
    EXPECT_TRUE(scout_clamp(30000, r));
    EXPECT_EQ(r, 29999);
    EXPECT_FALSE(scout_clamp(29999, r));
    EXPECT_FALSE(scout_clamp(-29999, r));

    // Back where it was four plies ago, inside the clock: a draw, no move.
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/8/R3K3 w - - 10 1", "a1a2 e8d8 a2a1 d8e8");
    best_move_slot() = 123;
    EXPECT_TRUE(scout_draw());
    EXPECT_EQ(best_move_slot(), 0);
    set_up_root("4k3/8/8/8/8/8/8/R3K3 w - - 10 1", "a1a2 e8d8 a2a1");
    EXPECT_FALSE(scout_draw());
}

TEST(SearchFrame, ProbeCutoffRules) {
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    current_ply->material_flags = MATERIAL_FLAG_WHITE_PIECES;
    const uint64_t key = current_ply->key;
    TTEntry* e = tt_bucket(key);
    Move hash = 0;
    int32_t r = 0;

    // An all node's lower bound: the all node and the exclusion search take
    // it, the cut node does not; the hash move comes from it either way.
    tt_store_lower_all(0x123, 10, 50);
    EXPECT_FALSE((scout_probe<WHITE, ScoutKind::CUT>(key, 40, 10, hash, r)));
    EXPECT_EQ(hash, 0x123);
    EXPECT_TRUE((scout_probe<WHITE, ScoutKind::ALL>(key, 40, 10, hash, r)));
    EXPECT_EQ(r, 50);
    EXPECT_EQ(best_move_slot(), 0x123);
    EXPECT_TRUE((scout_probe<WHITE, ScoutKind::EXCLUDE>(key, 50, 10, hash, r)));
    EXPECT_FALSE((scout_probe<WHITE, ScoutKind::ALL>(key, 51, 10, hash, r))) << "50 is no proof of 51";
    EXPECT_FALSE((scout_probe<WHITE, ScoutKind::ALL>(key, 40, 11, hash, r))) << "too shallow";

    // A cut node's upper bound: cut and exclusion nodes take it, the all
    // node does not.
    tt_clear();
    tt_store_upper_cut(12, -20);
    EXPECT_TRUE((scout_probe<WHITE, ScoutKind::CUT>(key, -19, 12, hash, r)));
    EXPECT_EQ(r, -20);
    EXPECT_FALSE((scout_probe<WHITE, ScoutKind::CUT>(key, -20, 12, hash, r))) << "-20 < -20 fails";
    EXPECT_FALSE((scout_probe<WHITE, ScoutKind::ALL>(key, -19, 12, hash, r)));
    EXPECT_TRUE((scout_probe<WHITE, ScoutKind::EXCLUDE>(key, -19, 12, hash, r)));

    // A lower bound without a move (a null-move proof) gives no cutoff to a
    // side with only king and pawns; with a move it does. A cutoff refreshes
    // the entry's age.
    tt_clear();
    tt_store_lower(key, 0, 10, 70);
    current_ply->material_flags = 0;
    EXPECT_FALSE((scout_probe<WHITE, ScoutKind::CUT>(key, 60, 10, hash, r)));
    current_ply->material_flags = MATERIAL_FLAG_WHITE_PIECES;
    EXPECT_TRUE((scout_probe<WHITE, ScoutKind::CUT>(key, 60, 10, hash, r)));
    tt_clear();
    tt_store_lower(key, 0x222, 10, 70);
    current_ply->material_flags = 0;
    tt_next_generation();
    EXPECT_TRUE((scout_probe<WHITE, ScoutKind::CUT>(key, 60, 10, hash, r)));
    EXPECT_EQ(e[0].age, tt_generation);

    // The deepest lower bound's move is the hash move, the earlier on ties.
    tt_clear();
    e[0] = TTEntry{tt_key_hi(key), TT_LOWER_VALID, 0, 0, 6, 0x101, 0, 0, 0};
    e[1] = TTEntry{tt_key_hi(key), TT_LOWER_VALID, 0, 0, 9, 0x102, 0, 0, 0};
    e[2] = TTEntry{tt_key_hi(key), TT_LOWER_VALID, 0, 0, 9, 0x103, 0, 0, 0};
    EXPECT_FALSE((scout_probe<WHITE, ScoutKind::ALL>(key, 100, 12, hash, r)));
    EXPECT_EQ(hash, 0x102);
}

TEST(SearchFrame, NullMoveFailHighStoresOnlyWithoutAHashMove) {
    // Two queens up: passing still leaves white far above the value.
    for (Move hash_move : {Move(0), make_move_bits(0, 9)}) {
        fresh_tables();
        set_up_root("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
        ASSERT_TRUE(has_pieces<WHITE>(current_ply));
        int32_t r = 0;
        ASSERT_TRUE((scout_null_move<WHITE, ScoutKind::CUT>(current_ply->key, 100, 8, hash_move, r)));
        EXPECT_GE(r, 100);
        EXPECT_EQ(nodes_null_moves, 1u);
        EXPECT_EQ(current_ply, &ply_stack[1]) << "the null move is taken back";
        const TTEntry& e = tt_bucket(current_ply->key)[0];
        if (hash_move) {
            EXPECT_NE(e.key_hi, tt_key_hi(current_ply->key)) << "an entry with a move keeps it";
        } else {
            EXPECT_EQ(e.key_hi, tt_key_hi(current_ply->key));
            EXPECT_EQ(e.depth_lower, 8);
            EXPECT_EQ(e.move, 0);
            EXPECT_EQ(e.value_lower, r);
        }
    }
    // Below the value, or without pieces, there is no null move.
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    int32_t r = 0;
    EXPECT_FALSE((scout_null_move<WHITE, ScoutKind::ALL>(current_ply->key, current_ply->eval + 1, 8, 0, r)));
    set_up_root("4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1");
    EXPECT_FALSE((scout_null_move<WHITE, ScoutKind::ALL>(current_ply->key, -500, 8, 0, r)));
    EXPECT_EQ(nodes_null_moves, 0u);
}

TEST(SearchFrame, NullMoveChildCannotPass) {
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    current_ply->material_flags = MATERIAL_FLAG_WHITE_PIECES | MATERIAL_FLAG_BLACK_PIECES;
    make_null_move();
    EXPECT_FALSE(has_pieces<BLACK>(current_ply));
    EXPECT_FALSE(has_pieces<WHITE>(current_ply));
    unmake_null_move();
}

TEST(SearchFrame, MovingBack) {
    fresh_tables();
    // White's last move was a1a2; a2a1 plays it straight back.
    set_up_root("4k3/8/8/8/8/8/8/R3K3 w - - 10 1");
    make_move_white(make_move_bits(0, 8));
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, make_move_bits(0, 8));
    make_move_black(make_move_bits(60, 59));
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, make_move_bits(60, 59));
    const Move back = make_move_bits(8, 0);
    const Move previous = current_ply[-1].move;
    EXPECT_EQ(previous, make_move_bits(0, 8));
    EXPECT_TRUE(moves_back(back, 1));
    EXPECT_FALSE(moves_back(back, 0)) << "only while the bound is above 0";
    EXPECT_FALSE(moves_back(make_move_bits(8, 1), 1));
    current_ply->halfmove_clock = 1;
    EXPECT_FALSE(moves_back(back, 1)) << "needs two reversible plies";
}

}  // namespace

// The PV node and the PV quiescence: mates found as mates, perpetual check
// and draws as 0, the entry rules, the table rules, the room guard, legal
// best moves and repeatable searches. These hold with any evaluation: mates
// and draws do not depend on it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/make.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "search/frame.h"
#include "board_test_util.h"
#include "search_node_util.h"

using namespace search_node;

namespace {

bool tt_holds(uint64_t key) {
    const TTEntry* b = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i)
        if (b[i].key_hi == tt_key_hi(key) && (b[i].depth_lower || b[i].depth_upper)) return true;
    return false;
}

TEST(SearchPv, MatesAreFoundAsMates) {
    struct Case {
        const char* fen;
        int mate_in, depth;
        const char* first;
    };
    // The smothered mate starts with a queen sacrifice that the scouts near
    // the horizon prune; only a deeper search proves it.
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 4, "a1a8"},       // back rank
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 2, 6, nullptr},          // king and rook
        {"3r2k1/5Npp/8/8/2Q5/8/8/6K1 w - - 0 1", 3, 24, nullptr},  // smothered
    };
    for (const Case& c : cases) {
        for (bool flip : {false, true}) {
            fresh_tables();
            set_up_root(flip ? board_test::flip_fen(c.fen) : c.fen);
            const int32_t v = search_here(c.depth);
            EXPECT_GT(v, 28976) << c.fen << " flipped " << flip;
            EXPECT_EQ(mate_distance(v), c.mate_in) << c.fen << " flipped " << flip;
            if (c.first) {
                EXPECT_EQ(text_of(best_move_slot()), flip ? flip_move_text(c.first) : c.first) << c.fen;
            }
        }
    }
}

TEST(SearchPv, MatedSideSeesItsMate) {
    // Black to move: whatever it plays, white mates with its second move.
    fresh_tables();
    set_up_root("k7/8/2K5/8/8/8/8/7R b - - 0 1");
    const int32_t v = search_here(6);
    EXPECT_LT(v, -28976);
    EXPECT_EQ(mate_distance(v), -2) << "mated at height 4";
}

TEST(SearchPv, PerpetualCheckScoresZero) {
    // White is mated at once unless it checks; Qe8+ Kh7 Qh5+ Kg8 repeats
    // for ever, and every other check loses the queen or runs out.
    const std::string fen = "2n3k1/6p1/4p3/5p2/Q7/6p1/5q2/7K w - - 0 1";
    for (bool flip : {false, true}) {
        for (int depth : {8, 10}) {
            fresh_tables();
            set_up_root(flip ? board_test::flip_fen(fen) : fen);
            EXPECT_EQ(search_here(depth), 0) << "flipped " << flip << " depth " << depth;
            EXPECT_EQ(text_of(best_move_slot()), flip ? "a5e1" : "a4e8");
        }
    }
}

TEST(SearchPv, DrawsComeBeforeTheSearch) {
    // Mated, but the fifty-move rule has already ended the game.
    const char* mated = "k7/1Q6/1K6/8/8/8/8/8 b - - 100 80";
    fresh_tables();
    set_up_root(mated);
    EXPECT_EQ(search_here(4), 0);
    set_up_root("k7/1Q6/1K6/8/8/8/8/8 b - - 99 80");
    EXPECT_EQ(search_here(4), -MATE_SCORE) << "mated at height 0";
    EXPECT_FALSE(tt_holds(current_ply->key)) << "no legal move stores nothing";
    EXPECT_EQ(best_move_slot(), 0);

    set_up_root("k7/8/1QK5/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(search_here(4), 0) << "stalemate";
    EXPECT_FALSE(tt_holds(current_ply->key));

    // Back where it stood four plies ago: 0 even with a winning position.
    fresh_tables();
    set_up_root("6k1/5ppp/8/8/8/8/8/R5K1 w - - 10 1", "a1a2 g8h8 a2a1 h8g8");
    EXPECT_EQ(search_here(6), 0);
    set_up_root("6k1/5ppp/8/8/8/8/8/R5K1 w - - 10 1", "a1a2 g8h8 a2a1");
    make_move_black(make_move_bits(63, 62));
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, make_move_bits(63, 62));
    EXPECT_EQ(search_here(6), 0) << "the same, reached inside the search";
}

TEST(SearchPv, EntryBounds) {
    fresh_tables();
    set_up_root("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_EQ(search_pv_white(-30010, -30001, 1, 0), -30000);
    EXPECT_EQ(search_pv_white(-30010, -30001, 8, 0), -30000);
    EXPECT_EQ(search_pv_white(30001, 30010, 8, 0), 30000);
    EXPECT_EQ(total_nodes(), 0u);
    // Depth 1 or less goes to the quiescence search, which sees the mate
    // through its quiet checks.
    EXPECT_EQ(search_pv_white(-30000, 30000, 0, 0), 29999);
}

TEST(SearchPv, ExactEntryEndsTheNodeOnlyWithAClock) {
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    tt_store_exact(make_move_bits(12, 20), 10, 123);
    EXPECT_EQ(search_here(6), 123);
    EXPECT_EQ(total_nodes(), 0u);
    EXPECT_EQ(best_move_slot(), make_move_bits(12, 20)) << "the probe's hash move";

    tt_next_generation();
    control.no_time_limit = 1;
    EXPECT_NE(search_here(6), 123);
    EXPECT_GT(total_nodes(), 0u);
    control.no_time_limit = 0;
}

TEST(SearchPv, NoRoomLeftReturnsTheEvaluation) {
    fresh_tables();
    set_up_root("3r2k1/5Npp/8/8/2Q5/8/8/6K1 w - - 0 1");
    const PlyState root = *current_ply;
    current_ply = &ply_stack[PLY_STACK_SIZE - 1];
    *current_ply = root;
    current_ply->eval = 31000;
    EXPECT_EQ(search_here(10), SCOUT_VALUE_LIMIT);
    EXPECT_EQ(qsearch_pv_white(-30000, 30000, 1), SCOUT_VALUE_LIMIT);
    EXPECT_EQ(total_nodes(), 0u);

    set_up_root("3r2k1/5Npp/8/8/2Q5/8/8/6K1 w - - 0 1");
    repetition_top = REPETITION_KEYS_SIZE - 1;
    repetition_keys[repetition_top] = current_ply->key;
    EXPECT_EQ(search_here(10), current_ply->eval);
    EXPECT_EQ(total_nodes(), 0u);
    // One key less leaves room for exactly one more move.
    set_up_root("3r2k1/5Npp/8/8/2Q5/8/8/6K1 w - - 0 1");
    repetition_top = REPETITION_KEYS_SIZE - 2;
    search_here(10);
    EXPECT_GT(total_nodes(), 0u);
}

std::vector<std::string> corpus(size_t count) {
    std::vector<std::string> out = board_test::test_fens("perft.epd", count);
    for (const std::string& fen : board_test::test_fens("openings.epd", count - out.size()))
        out.push_back(fen);
    return out;
}

TEST(SearchPv, BestMovesAreLegal) {
    for (const std::string& fen : corpus(60 / board_test::LOOP_SCALE)) {
        fresh_tables();
        set_up_root(fen);
        const int32_t v = search_here(4);
        const Move best = best_move_slot();
        MoveListEntry list[MOVE_LIST_SIZE];
        MoveListEntry* last = gen_all_moves(list, list + MOVE_LIST_SIZE);
        bool legal = false, any = false;
        for (MoveListEntry* e = list; e < last; ++e) {
            const Move m = Move(*e & ENTRY_MOVE_MASK);
            if (!make_if_legal(m)) continue;
            any = true;
            legal |= m == best;
            unmake_last_move(m);
        }
        if (any) {
            EXPECT_TRUE(legal) << fen << " best " << text_of(best) << " score " << v;
        } else {
            EXPECT_EQ(best, 0) << fen;
        }
    }
}

TEST(SearchPv, SearchIsRepeatable) {
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    uint64_t nodes[2];
    int32_t score[2];
    Move best[2];
    for (int run = 0; run < 2; ++run) {
        fresh_tables();
        set_up_root(fen);
        score[run] = search_here(6);
        nodes[run] = total_nodes();
        best[run] = best_move_slot();
    }
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(score[0], score[1]);
    EXPECT_EQ(best[0], best[1]);
}

// ---- PV quiescence --------------------------------------------------------

TEST(SearchQsearchPv, StandPatAndDeltaPruning) {
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const int32_t e = current_ply->eval;
    EXPECT_EQ(qsearch_pv_white(e - 100, e + 5, 1), e + 5);
    EXPECT_FALSE(tt_holds(current_ply->key)) << "a stand pat at beta stores nothing";

    // Far below alpha with nothing to take or check: e + 165, an upper bound.
    EXPECT_EQ(qsearch_pv_white(e + 200, e + 300, 1), e + 165);
    const TTEntry* b = tt_bucket(current_ply->key);
    EXPECT_EQ(b[0].key_hi, tt_key_hi(current_ply->key));
    EXPECT_EQ(b[0].flags, TT_UPPER_VALID);
    EXPECT_EQ(b[0].depth_upper, 1);
    EXPECT_EQ(b[0].value_upper, e + 165);
}

TEST(SearchQsearchPv, TableAnswersWithAnyDepth) {
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const uint64_t key = current_ply->key;
    tt_store_lower(key, 0, 1, 70);
    EXPECT_EQ(qsearch_pv_white(0, 60, 1), 70);
    tt_clear();
    tt_store_upper(key, 1, -70);
    EXPECT_EQ(qsearch_pv_white(-60, 60, 1), -70);
    tt_clear();
    tt_store_exact(0, 1, 33);
    EXPECT_EQ(qsearch_pv_white(-500, 500, -5), 33);
    EXPECT_EQ(total_nodes(), 0u);

    // Draw tests come first, even below every mate bound.
    fresh_tables();
    set_up_root("4k3/8/8/8/8/8/4P3/4K3 w - - 10 1", "e1d1 e8d8 d1e1 d8e8");
    EXPECT_EQ(qsearch_pv_white(-30010, -30005, 1), 0);
}

TEST(SearchQsearchPv, LosingCapturesOnlyAtTheFirstLevel) {
    // Qxb5 loses the queen to a6 and there is no check to give.
    for (int qdepth : {1, 0}) {
        fresh_tables();
        set_up_root("k7/1p6/p7/1n6/8/8/8/1Q2K3 w - - 0 1");
        const int32_t e = current_ply->eval;
        qsearch_pv_white(e + 100, e + 200, qdepth);
        if (qdepth == 1)
            EXPECT_GT(total_nodes(), 0u);
        else
            EXPECT_EQ(total_nodes(), 0u);
    }
}

TEST(SearchQsearchPv, InCheckStartScores) {
    // Mated: with alpha in reach the result is the mate, stored as an upper
    // bound; with alpha above e + 10 only captures count, and none is legal.
    fresh_tables();
    set_up_root("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
    const int32_t e = current_ply->eval;
    EXPECT_EQ(qsearch_pv_in_check_black(e + 10, e + 500, 1), -MATE_SCORE);
    const TTEntry* b = tt_bucket(current_ply->key);
    EXPECT_EQ(b[0].flags, TT_UPPER_VALID);
    EXPECT_EQ(b[0].value_upper, -MATE_SCORE);
    tt_clear();
    EXPECT_EQ(qsearch_pv_in_check_black(e + 11, e + 500, 1), e + 10);
    tt_clear();
    EXPECT_EQ(qsearch_pv_in_check_black(e + 300, e + 500, 1), e + 210);
    tt_clear();
    EXPECT_EQ(qsearch_pv_in_check_black(e + 800, e + 900, 1), e + 210);
}

}  // namespace

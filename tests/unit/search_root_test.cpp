// The root move list (legal moves only, the first ordering), the table probe
// of the root, the conditions of the instant reply and one pass of the root
// search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_test_util.h"
#include "search/nodes.h"
#include "search/root.h"
#include "search_test_util.h"

using namespace search_test;

namespace {

// The engine is prepared once for the whole suite, while the table and the searching flag are
// reset before each test. SetUp touches no other control field, so a test that depends on one
// assigns it itself.
class SearchRoot : public testing::Test {
protected:
    static void SetUpTestSuite() { prepare_engine(); }
    void SetUp() override {
        tt_clear();
        control.searching = 0;
    }
    // Takes a bare FEN and adds the "fen " prefix. It has to run before the root list is built or
    // the root is probed, since both work on the current position.
    void root(const std::string& fen) {
        set_position("fen " + fen);
        make_root();
    }
};

// The list ends at a zero entry. An entry carries its ordering key above the move bits, so the
// mask has to come off before the move is turned into text.
std::vector<std::string> list_texts() {
    std::vector<std::string> texts;
    for (int i = 0; root_move_list[i]; ++i) texts.push_back(text_of(Move(root_move_list[i] & ENTRY_MOVE_MASK)));
    return texts;
}

// The root list in the two steps of a search, with no instant reply between.
int prepare_root_list(Move hash_move) {
    // The hash move enters only in the second step, which also returns the number of moves in the
    // list.
    start_root_list();
    return finish_root_list(hash_move);
}

std::vector<std::string> perft_fens() { return board_test::test_fens("perft.epd"); }

}  // namespace

TEST_F(SearchRoot, ListHoldsExactlyTheLegalMoves) {
    std::vector<std::string> fens = perft_fens();
    // Stops the test if the perft file yields too few positions; otherwise the loop below could
    // pass having checked almost nothing.
    ASSERT_GT(fens.size(), 30u);
    // In order: double check, a pinned knight, en passant that opens the fifth rank to the king,
    // castling through an attacked f1, mate and stalemate. The last two must give an empty list.
    for (const char* f : {"4k3/8/8/8/8/5n2/4r3/4K3 w - - 0 1", "4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1",
                          "8/8/8/K2pP2q/8/8/8/7k w - d6 0 1", "r3k2r/8/8/8/8/8/6q1/R3K2R w KQkq - 0 1",
                          "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "7k/8/6QK/8/8/8/8/8 b - - 0 1"})
        fens.push_back(f);
    for (const std::string& base : fens) {
        // The flipped copy puts the same position to the other colour's move generation.
        for (const std::string& fen : {base, board_test::flip_fen(base)}) {
            root(fen);
            const int n = prepare_root_list(NULL_MOVE);
            std::vector<std::string> texts = list_texts();
            EXPECT_EQ(int(texts.size()), n) << fen;
            std::sort(texts.begin(), texts.end());
            // The board is read after the list has been built, so a trial move left on it would
            // also show up here as a mismatch. Sorting first makes the comparison independent of
            // the ordering.
            EXPECT_EQ(texts, legal_oracle::legal_moves(engine_board())) << fen;
            // Bare moves with their ordering keys, nothing else.
            for (int i = 0; i < n; ++i) EXPECT_EQ(root_move_list[i] & ENTRY_MARKER, 0u) << fen;
        }
    }
}

TEST_F(SearchRoot, FirstOrderingCapturesThenMoveValue) {
    // Pawn and knight take the queen, the pawn takes the rook.
    root("4k3/8/8/3q1r2/4P3/2N5/8/4K3 w - - 0 1");
    prepare_root_list(NULL_MOVE);
    std::vector<std::string> texts = list_texts();
    ASSERT_GE(texts.size(), 4u);
    // The more valuable victim comes first, then the cheaper attacker: both captures on d5 precede
    // the one on f5, and the pawn takes the queen before the knight does.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
              (std::vector<std::string>{"e4d5", "c3d5", "e4f5"}));
    // The rest follow by descending move value.
    for (size_t i = 4; i < texts.size(); ++i)
        EXPECT_GT(root_move_list[i - 1] & ENTRY_MOVE_MASK, root_move_list[i] & ENTRY_MOVE_MASK) << texts[i];

    // A quiet hash move goes first; a capturing one keeps its place.
    root("4k3/8/8/3q1r2/4P3/2N5/8/4K3 w - - 0 1");
    prepare_root_list(move_of("e1e2"));
    texts = list_texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"e1e2", "e4d5", "c3d5", "e4f5"}));
    root("4k3/8/8/3q1r2/4P3/2N5/8/4K3 w - - 0 1");
    prepare_root_list(move_of("e4f5"));
    texts = list_texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
              (std::vector<std::string>{"e4d5", "c3d5", "e4f5"}));

    // Without captures: promotions, then en passant (not a capture here),
    // then castling, then the rest.
    root("4k3/1P6/8/2pP4/8/8/8/4K2R w K c6 0 1");
    prepare_root_list(NULL_MOVE);
    texts = list_texts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6),
              (std::vector<std::string>{"b7b8q", "b7b8r", "b7b8b", "b7b8n", "d5c6", "e1g1"}));
}

// The search from the start position leaves moves in the shared list. A mated root must put the
// terminator in entry 0, or readers would walk into those old moves.
TEST_F(SearchRoot, EmptyListAfterASearchWithMoves) {
    set_position("startpos");
    run_go("go depth 2");
    root("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(prepare_root_list(NULL_MOVE), 0);
    EXPECT_EQ(root_move_list[0], 0u);
}

TEST_F(SearchRoot, ProbeTakesTheLastExactEntryAndTheDeepestHashMove) {
    root("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const uint64_t key = current_ply->key;
    // The entries are written straight into the bucket because the result depends on slot order:
    // among exact entries the last slot wins. Slot 3 has the greatest depth, 30, but a different
    // key, so it must be ignored.
    TTEntry* b = tt_bucket(key);
    const uint32_t hi = tt_key_hi(key);
    const Move a = move_of("a2a3"), e = move_of("e2e4"), d = move_of("d2d4"), g = move_of("g1f3");
    b[0] = TTEntry{hi, TT_LOWER_VALID, 0, 0, 5, a, 10, 0, 0};
    b[1] = TTEntry{hi, TT_EXACT, 0, 12, 12, e, 40, 40, 0};
    b[2] = TTEntry{hi, TT_LOWER_VALID, 0, 0, 9, d, 30, 0, 0};
    b[3] = TTEntry{hi ^ 1, TT_EXACT, 0, 30, 30, g, 70, 70, 0};  // another position
    RootProbe p = probe_root();
    EXPECT_EQ(p.hash_move, e);
    EXPECT_EQ(p.exact_move, e);
    EXPECT_EQ(p.exact_depth, 12);
    EXPECT_EQ(p.exact_value, 40);

    // A later exact entry replaces an earlier one; a deeper lower bound gives
    // the hash move.
    b[2] = TTEntry{hi, TT_EXACT, 0, 8, 14, d, -20, -20, 0};
    // The new entry has two different depths, 8 and 14, and the probe reports 14. That also beats
    // the 12 in slot 1, so d2d4 becomes the hash move too.
    p = probe_root();
    EXPECT_EQ(p.exact_move, d);
    EXPECT_EQ(p.exact_depth, 14);
    EXPECT_EQ(p.exact_value, -20);
    EXPECT_EQ(p.hash_move, d);

    tt_clear();
    p = probe_root();
    EXPECT_EQ(p.hash_move, 0);
    EXPECT_EQ(p.exact_move, 0);
    EXPECT_EQ(p.exact_depth, 0);
}

TEST_F(SearchRoot, InstantReplyConditions) {
    // The white knight on d2 is pinned: d2f3 fits the position but is illegal.
    root("4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
    const Move legal = move_of("e1f1"), pinned = move_of("d2f3"), absent = move_of("a2a4");
    // The baseline that passes: hash move and exact move agree, the depth equals that of the last
    // search and the score is moderate. The cases below depart from it to isolate the conditions.
    const RootProbe good{legal, legal, 20, 35};
    control.last_search_depth = 20;
    control.instant_move_allowed = 1;
    control.no_time_limit = 0;
    control.pondering = 0;
    EXPECT_TRUE(instant_reply_possible(good));

    EXPECT_TRUE(instant_reply_possible(RootProbe{legal, legal, 14, 35}));   // 6 shallower
    EXPECT_FALSE(instant_reply_possible(RootProbe{legal, legal, 13, 35}));  // 7 shallower
    EXPECT_FALSE(instant_reply_possible(RootProbe{move_of("e1e2"), legal, 20, 35}));
    EXPECT_FALSE(instant_reply_possible(RootProbe{0, 0, 20, 35}));
    // The score limit is exclusive on both sides: 25000 and -25000 are refused, -24999 still
    // passes.
    EXPECT_FALSE(instant_reply_possible(RootProbe{legal, legal, 20, 25000}));
    EXPECT_FALSE(instant_reply_possible(RootProbe{legal, legal, 20, -25000}));
    EXPECT_TRUE(instant_reply_possible(RootProbe{legal, legal, 20, -24999}));
    // No pawn stands on a2, so this move does not even fit the position; the pinned one fits but
    // exposes the king. Both kinds of table move must be refused.
    EXPECT_FALSE(instant_reply_possible(RootProbe{absent, absent, 20, 35}));
    EXPECT_FALSE(instant_reply_possible(RootProbe{pinned, pinned, 20, 35}));

    control.instant_move_allowed = 0;
    EXPECT_FALSE(instant_reply_possible(good));
    control.instant_move_allowed = 1;
    // With the entry at depth 17 both times, a last search of 17 is refused and one of 18
    // accepted, so the minimum applies to the last search and not to the entry.
    control.last_search_depth = 17;
    EXPECT_FALSE(instant_reply_possible(RootProbe{legal, legal, 17, 35}));
    control.last_search_depth = 18;
    EXPECT_TRUE(instant_reply_possible(RootProbe{legal, legal, 17, 35}));
    control.no_time_limit = 1;
    EXPECT_FALSE(instant_reply_possible(good));
    control.no_time_limit = 0;
    control.pondering = 1;
    EXPECT_FALSE(instant_reply_possible(good));
    control.pondering = 0;
    // The test leaves the position alone.
    EXPECT_EQ(current_ply, &ply_stack[1]);
    EXPECT_EQ(repetition_top, 0);
}

TEST_F(SearchRoot, OnePassKeysAndSortsTheList) {
    // The same placement with each side to move, so that both the white and the black root search
    // run.
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1"}) {
        root(fen);
        const int n = prepare_root_list(NULL_MOVE);
        std::vector<std::string> before = list_texts();
        std::sort(before.begin(), before.end());
        control.previous_score = -30000;
        control.no_time_limit = 0;
        control.soft_limit = 0;  // no lines
        control.go_start_time = clock_now();
        const int32_t v = position.side_to_move ? search_root_white(-30000, 30000, 2)
                                                : search_root_black(-30000, 30000, 2);
        EXPECT_GT(v, NO_SCORE_YET);
        EXPECT_EQ(control.root_depth, 2);
        EXPECT_EQ(control.root_score, v);
        EXPECT_EQ(Move(control.best_move), Move(root_move_list[0] & ENTRY_MOVE_MASK)) << fen;
        std::vector<std::string> after = list_texts();
        ASSERT_EQ(int(after.size()), n);
        // The ordering key is the upper 16 bits. Equal keys are allowed, so the check is for a
        // non-increasing order.
        for (int i = 1; i < n; ++i) EXPECT_GE(root_move_list[i - 1] >> 16, root_move_list[i] >> 16) << fen;
        // The best move's key holds its score.
        EXPECT_EQ(int32_t(root_move_list[0] >> 16) - 32768, v);
        std::sort(after.begin(), after.end());
        // The pass may reorder the moves but must neither lose nor duplicate one.
        EXPECT_EQ(after, before);
        EXPECT_EQ(current_ply, &ply_stack[1]);
    }
}

// The variation line and the "bestmove" line: exact texts, the replay of
// the PV table with its stops, the ponder move, cpuload once, and the
// selective depth kept inside the records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/make.h"
#include "search/output.h"
#include "search_test_util.h"

using namespace search_test;

namespace {

// Checks the printed search output against table entries and control fields planted by hand rather
// than found by a search. A case sets a root, stores a variation in the table, writes the best
// move into control and captures what the printers send to stdout. print_pv_info follows the line
// from control.best_move through the table and leaves the second move in control.ponder_move,
// which print_bestmove then reads, so the order of the two calls matters. The state is global, so
// SetUp clears the table and the control fields before each test.
class SearchOutput : public testing::Test {
protected:
    static void SetUpTestSuite() { prepare_engine(); }
    void SetUp() override {
        tt_clear();
        control.best_move = 0;
        control.ponder_move = 0;
        control.root_depth = 0;
        control.cpuload_pending = 0;
        control.processors_online = 0;
        reset_node_counters();
    }
    void root(const std::string& position_text) {
        set_position(position_text);
        make_root();
    }
};

// Plants the variation in the PV table: the first move is the root's best
// move, each later one is stored for the position the moves before it reach.
void plant_variation(const std::vector<std::string>& moves) {
    PlyState* const start = current_ply;
    // Stops one short: the last move is stored but never made, and the first is made but never
    // stored, so the caller must put it in control.best_move itself.
    for (size_t i = 0; i + 1 < moves.size(); ++i) {
        make_move_no_poll(move_of(moves[i]));
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
        tt_store_exact(move_of(moves[i + 1]), 10, 0);
    }
    while (current_ply != start) unmake_last_move(current_ply->move);
    // Unmaking leaves the used records filled, and the selective depth is read from them. Clearing
    // all above the root makes the first print after planting report seldepth 1.
    std::memset(start + 1, 0, sizeof(PlyState) * size_t(ply_stack + PLY_STACK_SIZE - (start + 1)));
}

// elapsed is in microseconds: 12345 prints as time 12. The bound word follows from where score
// lies against alpha and beta.
std::string printed(int64_t elapsed, int32_t alpha, int32_t score, int32_t beta) {
    testing::internal::CaptureStdout();
    print_pv_info(elapsed, alpha, score, beta);
    return testing::internal::GetCapturedStdout();
}

std::string bestmove_printed() {
    testing::internal::CaptureStdout();
    print_bestmove();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// Both signs switch from centipawns to mate between 28976 and 28977. The mate figures fit (30001 -
// score) / 2 for the winning side, so 28977 gives 1024 / 2 = 512, and (-30000 - score) / 2 for the
// losing side, where -28977 gives -1023 / 2, cut towards zero to -511.
TEST(SearchOutputText, ScoreTexts) {
    struct Case {
        int32_t score;
        const char* text;
    } cases[] = {
        {29999, "mate 1"},  {29998, "mate 1"},   {29997, "mate 2"},     {28977, "mate 512"},
        {28976, "cp 28976"}, {0, "cp 0"},         {-5, "cp -5"},         {-28976, "cp -28976"},
        {-28977, "mate -511"}, {-29998, "mate -1"}, {-29999, "mate 0"}, {-30000, "mate 0"},
    };
    for (const Case& c : cases) {
        char text[64];
        format_score(c.score, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.score;
    }
}

TEST_F(SearchOutput, LineTextWithTheReplayedVariation) {
    root("startpos");
    plant_variation({"e2e4", "e7e5", "g1f3"});
    control.best_move = move_of("e2e4");
    control.root_depth = 7;
    // The three counters add up to the 1234 nodes of the expected lines.
    nodes_white_moves = 1000;
    nodes_black_moves = 200;
    nodes_null_moves = 34;
    Position before;
    std::memcpy(&before, &position, sizeof before);
    const PlyState root_record = *current_ply;

    // 17 lies strictly inside the window, so the bound word is empty and two spaces remain. The
    // rate divides before it scales: 1234 / 12 ms is 102, printed as 102000. The replay fills
    // three records above the root, which is why the next lines show seldepth 4.
    EXPECT_EQ(printed(12345, -100, 17, 100),
              "info depth 3 seldepth 1 score cp 17  time 12 nodes 1234 nps 102000 pv e2e4 e7e5 g1f3\n");
    EXPECT_EQ(control.ponder_move, move_of("e7e5"));
    EXPECT_EQ(bestmove_printed(), "bestmove e2e4 ponder e7e5\n");

    // The bound words, and no nps under a millisecond.
    EXPECT_EQ(printed(999, -100, -100, 100),
              "info depth 3 seldepth 4 score cp -100 upperbound time 0 nodes 1234 nps 0 pv e2e4 e7e5 g1f3\n");
    EXPECT_EQ(printed(2000, -100, 100, 100),
              "info depth 3 seldepth 4 score cp 100 lowerbound time 2 nodes 1234 nps 617000 pv e2e4 e7e5 g1f3\n");

    // The replay leaves the position and the root record as they were.
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0);
    EXPECT_EQ(current_ply, &ply_stack[1]);
    // The keys the replay pushed must be gone too, or later repetition checks would see them.
    EXPECT_EQ(repetition_top, 0);
    EXPECT_EQ(std::memcmp(&root_record, current_ply, sizeof root_record), 0);
}

TEST_F(SearchOutput, VariationStopsWhereItRepeats) {
    root("startpos");
    // The knights go out and back to the root position, whose entry would
    // start the round again.
    plant_variation({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"});
    control.best_move = move_of("g1f3");
    const std::string line = printed(0, -1, 0, 1);
    EXPECT_NE(line.find(" pv g1f3 g8f6 f3g1 f6g8\n"), std::string::npos) << line;
}

TEST_F(SearchOutput, TableMoveThatLeavesItsKingAttackedEndsTheVariation) {
    // The black rook on e7 is pinned: e7a7 fits the position but is illegal.
    root("fen 4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1");
    plant_variation({"e1d1", "e7a7"});
    control.best_move = move_of("e1d1");
    std::string line = printed(0, -1, 0, 1);
    EXPECT_NE(line.find(" pv e1d1\n"), std::string::npos) << line;
    EXPECT_EQ(control.ponder_move, 0);
    EXPECT_EQ(bestmove_printed(), "bestmove e1d1 ponder NULL\n");

    // Same position after e1d1, so this entry has to take the place of e7a7. The rook stays on the
    // e-file, which makes the move legal.
    plant_variation({"e1d1", "e7e6"});
    line = printed(0, -1, 0, 1);
    EXPECT_NE(line.find(" pv e1d1 e7e6\n"), std::string::npos) << line;
    EXPECT_EQ(bestmove_printed(), "bestmove e1d1 ponder e7e6\n");
}

TEST_F(SearchOutput, OneMoveVariationOffersNoPonderMove) {
    root("startpos");
    plant_variation({"d2d4", "d7d5"});
    control.best_move = move_of("d2d4");
    printed(0, -1, 0, 1);
    EXPECT_EQ(control.ponder_move, move_of("d7d5"));
    // With the table empty the second print finds no reply, and it must also drop the d7d5 that
    // the first print left as ponder move.
    tt_clear();
    const std::string line = printed(0, -1, 0, 1);
    EXPECT_NE(line.find(" pv d2d4\n"), std::string::npos) << line;
    EXPECT_EQ(bestmove_printed(), "bestmove d2d4 ponder NULL\n");
}

TEST_F(SearchOutput, NoBestMove) {
    // Black is already mated, so there is no move to print, and SetUp has left control.best_move
    // at 0.
    root("fen k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
    control.root_score = -30000;
    EXPECT_EQ(printed(5000, -32767, -30000, 32767),
              "info depth 0 seldepth 1 score mate 0  time 5 nodes 0 nps 0 pv NULL\n");
    EXPECT_EQ(bestmove_printed(), "bestmove NULL\n");
}

TEST_F(SearchOutput, CpuloadOnceAndOnlyAfter200Milliseconds) {
    root("startpos");
    control.best_move = move_of("e2e4");
    control.cpuload_pending = 1;
    control.processors_online = 2;
    // Sets the mark 100 ms back, in microseconds, as if that much had been used.
    control.cpuload_mark = cpu_clock_now() - 100000;
    // Exactly 200 ms is still too early, and the request must stay pending for a later line.
    EXPECT_EQ(printed(200000, -1, 0, 1).find("cpuload"), std::string::npos);
    EXPECT_EQ(control.cpuload_pending, 1);

    const std::string line = printed(250000, -1, 0, 1);
    const std::string tail = " pv e2e4 cpuload ";
    const size_t at = line.find(tail);
    ASSERT_NE(at, std::string::npos) << line;
    const std::string figure = line.substr(at + tail.size());
    ASSERT_TRUE(!figure.empty() && figure.back() == '\n' && figure.find(' ') == std::string::npos) << line;
    // 100 ms of the reference clock over 2 processors and 250 ms: 200 per mille.
    EXPECT_GE(std::stoi(figure), 200);
    // The clock runs on between the mark and the print; the limit allows up to 130 ms in place of
    // 100.
    EXPECT_LT(std::stoi(figure), 260);
    EXPECT_EQ(control.cpuload_pending, 0);
    EXPECT_EQ(printed(300000, -1, 0, 1).find("cpuload"), std::string::npos);
}

TEST_F(SearchOutput, SelectiveDepthStaysInsideTheRecords) {
    root("startpos");
    EXPECT_EQ(selective_depth(), 1);
    // With no empty key left to stop at, the count has to end at the last record.
    for (int i = 0; i < PLY_STACK_SIZE; ++i) ply_stack[i].key = uint64_t(i) + 1;
    EXPECT_EQ(selective_depth(), PLY_STACK_SIZE - 1);
    ply_stack[6].key = 0;
    EXPECT_EQ(selective_depth(), 5);
    ply_stack[1].key = 0;
    EXPECT_EQ(selective_depth(), 0);
    std::memset(&ply_stack[2], 0, sizeof(PlyState) * (PLY_STACK_SIZE - 2));
}

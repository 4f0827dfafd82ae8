// The search start: the repetition list rebuilt from the game, the root in
// slot 1 with every other record cleared, the results and flags of a search,
// roots without a legal move, and a legal answer whenever one exists.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "search/root.h"
#include "search_test_util.h"

using namespace search_test;

namespace {

class SearchStart : public testing::Test {
protected:
    static void SetUpTestSuite() { prepare_engine(); }
};

bool record_is_empty(const PlyState& r) {
    static const PlyState empty{};
    return std::memcmp(&r, &empty, sizeof r) == 0;
}

std::string knight_shuffle(int rounds) {
    std::string moves;
    for (int i = 0; i < rounds; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    return moves;
}

int final_seldepth(const std::vector<std::string>& lines) {
    const std::string& final_line = lines.at(lines.size() - 2);
    int seldepth = -1;
    EXPECT_EQ(std::sscanf(final_line.c_str(), "info depth %*d seldepth %d ", &seldepth), 1) << final_line;
    return seldepth;
}

}  // namespace

TEST_F(SearchStart, StartPositionWithoutMoves) {
    set_position("startpos");
    const uint64_t key = ply_stack[0].key;
    Position before;
    std::memcpy(&before, &position, sizeof before);
    const std::vector<std::string> lines = run_go("go depth 2");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << lines.back();
    // The root went from slot 0 to slot 1; slot 0 is empty; the position is
    // back at the root.
    EXPECT_EQ(current_ply, &ply_stack[1]);
    EXPECT_EQ(ply_stack[1].key, key);
    EXPECT_TRUE(record_is_empty(ply_stack[0]));
    EXPECT_EQ(repetition_top, 0);
    EXPECT_EQ(repetition_keys[0], key);
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0);
    // Results and flags of a completed search.
    EXPECT_EQ(control.root_depth, 4);
    EXPECT_EQ(control.last_search_depth, 4);
    EXPECT_EQ(control.instant_move_allowed, 1);
    EXPECT_EQ(control.first_go_after_new_game, 0);
    EXPECT_EQ(control.searching, 0);
    EXPECT_EQ(tt_generation, 1);
    EXPECT_TRUE(legal_oracle::is_legal(engine_board(), text_of(Move(control.best_move))));
}

// Positions of the game: the start position occurs at records 0, 4 and 8,
// the others twice or once, always with the same side to move four records
// apart. With a clock every key stays; in analysis a key stays only when the
// same key comes again later in the game, before the root.
TEST_F(SearchStart, RepetitionListFromTheGame) {
    for (bool analysis : {true, false}) {
        set_position("startpos moves" + knight_shuffle(2) + " e2e4");
        ASSERT_EQ(current_ply, &ply_stack[9]);
        uint64_t game[10];
        for (int i = 0; i <= 9; ++i) game[i] = ply_stack[i].key;
        const Move last_move = ply_stack[9].move;
        run_go(analysis ? "go depth 1" : "go wtime 100000 btime 100000 depth 1");
        ASSERT_EQ(repetition_top, 9);
        for (int p = 0; p <= 9; ++p) {
            bool again = false;
            for (int q = p + 2; q < 9; q += 2) again |= game[q] == game[p];
            const uint64_t expected = !analysis || again || p == 9 ? game[p] : 0;
            EXPECT_EQ(repetition_keys[p], expected) << "record " << p << (analysis ? " analysis" : " clock");
        }
        // The kept ones in analysis: records 0 to 4.
        if (analysis) {
            for (int p = 0; p <= 4; ++p) EXPECT_NE(repetition_keys[p], 0u) << p;
            for (int p = 5; p <= 8; ++p) EXPECT_EQ(repetition_keys[p], 0u) << p;
        }
        // The root keeps the move that led to it only with a clock.
        EXPECT_EQ(ply_stack[1].move, analysis ? NULL_MOVE : last_move);
    }
}

TEST_F(SearchStart, LongGameKeepsTheLast256Keys) {
    set_position("startpos moves" + knight_shuffle(75));
    ASSERT_EQ(current_ply, &ply_stack[300]);
    std::vector<uint64_t> game;
    for (int i = 0; i <= 300; ++i) game.push_back(ply_stack[i].key);
    const std::vector<std::string> lines = run_go("go wtime 100000 btime 100000 depth 1");
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u);
    ASSERT_EQ(repetition_top, 255);
    for (int i = 0; i <= 255; ++i) EXPECT_EQ(repetition_keys[i], game[45 + i]) << i;
    EXPECT_EQ(ply_stack[1].key, game[300]);
}

TEST_F(SearchStart, EveryRecordAboveTheRootIsCleared) {
    set_position("startpos moves e2e4");
    for (int i = 2; i < PLY_STACK_SIZE; ++i) ply_stack[i].key = 0x9e3779b97f4a7c15ULL * uint64_t(i);
    const std::vector<std::string> lines = run_go("go depth 1");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_LT(final_seldepth(lines), 100);
    EXPECT_TRUE(record_is_empty(ply_stack[0]));
    EXPECT_TRUE(record_is_empty(ply_stack[PLY_STACK_SIZE - 1]));
}

TEST_F(SearchStart, RootsWithoutALegalMove) {
    struct Case {
        const char* fen;
        const char* score;
    } cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "mate 0"},
        {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", "mate 0"},
        {"7k/8/6QK/8/8/8/8/8 b - - 0 1", "cp 0"},
        {"8/8/8/8/8/1q6/2k5/K7 w - - 0 1", "cp 0"},
    };
    for (const Case& c : cases) {
        // A search with moves first, so that nothing of its root list survives.
        set_position("startpos");
        run_go("go depth 1");
        set_position(std::string("fen ") + c.fen);
        const std::vector<std::string> lines = run_go("go depth 5");
        ASSERT_EQ(lines.size(), 2u) << c.fen;
        const std::string& line = lines[0];
        unsigned long long t, n, nps;
        int seldepth;
        char pv[8];
        EXPECT_EQ(std::sscanf(line.c_str(), "info depth 0 seldepth %d score %*s %*d  time %llu nodes %llu nps %llu pv %7s",
                              &seldepth, &t, &n, &nps, pv),
                  5)
            << line;
        EXPECT_NE(line.find(std::string(" score ") + c.score + "  time "), std::string::npos) << line;
        EXPECT_EQ(std::string(pv), "NULL") << line;
        EXPECT_EQ(lines[1], "bestmove NULL");
        EXPECT_EQ(control.last_search_depth, 0);
        EXPECT_EQ(first_generated_legal_move(), NULL_MOVE) << c.fen;
    }
}

TEST_F(SearchStart, OneLegalMoveIsAnEasyMove) {
    set_position("fen k7/1Q6/8/8/8/8/8/6K1 b - - 0 1");
    const std::vector<std::string> lines = run_go("go depth 1");
    EXPECT_EQ(lines.back().rfind("bestmove a8b7 ponder ", 0), 0u) << lines.back();
    EXPECT_EQ(control.easy_move, 1);
}

// A "stop" that is already waiting when the search starts ends it at its
// first poll; the answer is still a legal move.
TEST_F(SearchStart, StopWaitingAtTheStartStillAnswersALegalMove) {
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
                            "4k3/8/8/8/8/5n2/4r3/4K3 w - - 0 1"}) {
        set_position(std::string("fen ") + fen);
        const legal_oracle::Mailbox board = engine_board();
        const std::vector<std::string> lines = run_go("go infinite", "stop\n");
        char best[8], ponder[8];
        ASSERT_EQ(std::sscanf(lines.back().c_str(), "bestmove %7s ponder %7s", best, ponder), 2) << lines.back();
        EXPECT_TRUE(legal_oracle::is_legal(board, best)) << fen << " " << best;
    }
}

// The answer of a halt before any root move returned: the first legal move,
// found without polls, however many generated moves are illegal.
TEST_F(SearchStart, FirstGeneratedLegalMove) {
    for (const char* fen : {"4k3/8/8/8/8/5n2/4r3/4K3 w - - 0 1",          // double check
                            "4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1",          // pinned knight
                            "8/8/8/K2pP2q/8/8/8/7k w - d6 0 1",           // en passant exposes the king
                            "r3k2r/8/8/8/8/8/6q1/R3K2R w KQkq - 0 1",     // castling into check
                            "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3"}) {  // check by a bishop
        set_position(std::string("fen ") + fen);
        make_root();
        const Move m = first_generated_legal_move();
        ASSERT_NE(m, NULL_MOVE) << fen;
        EXPECT_TRUE(legal_oracle::is_legal(engine_board(), text_of(m))) << fen << " " << text_of(m);
        EXPECT_EQ(current_ply, &ply_stack[1]);
    }
}

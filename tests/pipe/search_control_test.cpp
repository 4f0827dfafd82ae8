// Commands that reach a running search: "stop", "isready", "ucinewgame",
// "quit", the end of the input, and the lines a search drops; a "stop" while
// the aspiration window widens. A ponder
// search without a clock never answers before "stop", so it stands for a
// long search whatever the node searches do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/pipe/harness.h"
#include "tests/pipe/search_lines.h"
#include "tests/test_data.h"

using namespace search_lines;

namespace {

// A search that runs until the host ends it.
long long start_long_search(EngineProcess& engine, const std::string& position = "position startpos") {
    engine.send("setoption name Ponder value true");
    engine.send(position);
    const long long started = now_ms();
    engine.send("go ponder");
    return started;
}

int count_lines(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace

TEST(SearchControl, IsreadyIsAnsweredAtOnceAndTheSearchGoesOn) {
    EngineProcess engine;
    skip_banner(engine);
    const long long started = start_long_search(engine);
    SearchOutput out;
    EXPECT_TRUE(no_bestmove_within(engine, 150, out));
    engine.send("isready");
    const long long asked = now_ms();
    std::string line;
    while (engine.read_line(line, 1000) && line != "readyok") out.lines.push_back(line);
    EXPECT_EQ(line, "readyok");
    EXPECT_LT(now_ms() - asked, 500);
    out.lines.push_back(line);
    EXPECT_TRUE(no_bestmove_within(engine, 200, out));
    engine.send("stop");
    finish_search(engine, out, started);
    EXPECT_FALSE(out.best.empty());
    expect_legal_lines(board_after(START_FEN), out, "stop");
    EXPECT_EQ(count_lines(out.lines, "bestmove"), 1);
    EXPECT_TRUE(engine.fence().empty());
}

TEST(SearchControl, StopEndsTheSearchWithItsLines) {
    EngineProcess engine;
    skip_banner(engine);
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    // While pondering, and without any limit.
    for (const char* go_line : {"go ponder", "go infinite"}) {
        engine.send("setoption name Ponder value true");
        engine.send("position fen " + fen);
        const long long started = now_ms();
        engine.send(go_line);
        SearchOutput out;
        const bool pondering = std::string(go_line) == "go ponder";
        if (pondering) {
            EXPECT_TRUE(no_bestmove_within(engine, 300, out));
        }
        engine.send("stop");
        const long long stopped = now_ms();
        finish_search(engine, out, started);
        EXPECT_LT(now_ms() - stopped, 1000) << go_line;
        EXPECT_FALSE(out.best.empty()) << go_line;
        expect_legal_lines(board_after(fen), out, go_line);
        // A "stop" after the search changes nothing.
        engine.send("stop");
        EXPECT_TRUE(engine.fence().empty()) << go_line;
    }
}

TEST(SearchControl, UcinewgameEndsTheSearchThenSetsUpTheStartPosition) {
    EngineProcess engine;
    skip_banner(engine);
    const std::string fen = "8/8/4k3/8/8/3K4/8/7R b - - 0 1";  // only king moves for black
    const long long started = start_long_search(engine, "position fen " + fen);
    SearchOutput out;
    EXPECT_TRUE(no_bestmove_within(engine, 200, out));
    engine.send("ucinewgame");
    finish_search(engine, out, started);
    expect_legal_lines(board_after(fen), out, "ucinewgame");
    EXPECT_FALSE(out.best.empty());
    // The next "go" without a position searches the start position.
    const SearchOutput next = go(engine, "go depth 2");
    ASSERT_FALSE(next.best.empty());
    expect_legal_lines(board_after(START_FEN), next, "after ucinewgame");
}

TEST(SearchControl, QuitEndsTheProcessWithoutABestmove) {
    EngineProcess engine;
    skip_banner(engine);
    start_long_search(engine);
    SearchOutput out;
    EXPECT_TRUE(no_bestmove_within(engine, 200, out));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    std::string line;
    while (engine.read_line(line, 200)) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
}

// End of input: a search without a limit ends as by "stop", one with a limit
// runs to it; either prints its lines and the engine exits with status 0.
TEST(SearchControl, EndOfInputDuringASearchAnswersThenExits) {
    const char* go_lines[] = {"go ponder", "go infinite", "go depth 4", "go wtime 300 btime 300",
                              "go movetime 200"};
    for (const char* go_line : go_lines) {
        EngineProcess engine;
        skip_banner(engine);
        engine.send("setoption name Ponder value true");
        engine.send("position startpos moves d2d4");
        const long long started = now_ms();
        engine.send(go_line);
        engine.close_input();
        SearchOutput out;
        finish_search(engine, out, started, 5000);
        EXPECT_FALSE(out.best.empty()) << go_line;
        expect_legal_lines(board_after(START_FEN, {"d2d4"}), out, go_line);
        EXPECT_EQ(engine.wait_exit(), 0) << go_line;
    }
}

// A depth beyond what the search reaches is a limit all the same: at the end
// of the input the search goes on (the start position takes far longer than
// this to reach its last iteration).
TEST(SearchControl, EndOfInputKeepsASearchToAnyGivenDepth) {
    for (const char* go_line : {"go depth 254", "go depth 255", "go depth 100000"}) {
        EngineProcess engine;
        skip_banner(engine);
        engine.send("position startpos");
        engine.send(go_line);
        engine.close_input();
        SearchOutput out;
        EXPECT_TRUE(no_bestmove_within(engine, 300, out)) << go_line;
    }
}

TEST(SearchControl, UciPositionGoAndSetoptionAreDroppedDuringASearch) {
    EngineProcess engine;
    skip_banner(engine);
    const std::string fen = "8/8/4k3/8/8/3K4/8/7R b - - 0 1";
    const long long started = start_long_search(engine, "position fen " + fen);
    SearchOutput out;
    EXPECT_TRUE(no_bestmove_within(engine, 100, out));
    engine.send("uci");
    engine.send("position startpos");
    engine.send("go depth 1");
    engine.send("setoption name Ponder value false");
    EXPECT_TRUE(no_bestmove_within(engine, 200, out));
    engine.send("stop");
    finish_search(engine, out, started);
    expect_legal_lines(board_after(fen), out, "first search");
    EXPECT_EQ(count_lines(out.lines, "bestmove"), 1);
    EXPECT_EQ(count_lines(out.lines, "id "), 0);
    EXPECT_EQ(count_lines(out.lines, "uciok"), 0);
    EXPECT_TRUE(engine.fence().empty());

    // The position is still the one searched, and "Ponder" is still on: a
    // ponder search to depth 1 waits for "stop".
    SearchOutput second;
    const long long again = now_ms();
    engine.send("go ponder depth 1");
    EXPECT_TRUE(no_bestmove_within(engine, 300, second));
    engine.send("stop");
    finish_search(engine, second, again);
    ASSERT_FALSE(second.best.empty());
    expect_legal_lines(board_after(fen), second, "second search");
}

// A search that ends by itself after it has read and dropped a line: the
// dropped line must stay dropped once the search is over, even though it was
// the last line read.
TEST(SearchControl, LinesDroppedByASearchThatEndsByItselfStayDropped) {
    EngineProcess engine;
    skip_banner(engine);
    for (const char* dropped : {"uci", "position startpos moves e2e4"}) {
        engine.send("position startpos");
        SearchOutput out;
        const long long started = now_ms();
        // One write: the dropped line is waiting at the first poll.
        engine.write_raw(std::string("go depth 2\n") + dropped + "\n");
        finish_search(engine, out, started);
        expect_legal_lines(board_after(START_FEN), out, dropped);
        EXPECT_TRUE(engine.fence().empty()) << dropped;
        // Still the start position: white answers.
        const SearchOutput next = go(engine, "go depth 1");
        expect_legal_lines(board_after(START_FEN), next, dropped);
    }
}

// Lost positions whose mate the search first sees at some depth: the window
// around the score of the depth before fails low pass after pass, its lower
// bound moving down towards the end of the score range. A "stop" while the last
// widened window is searched reports that bound, which must still read as
// being mated, never as a mate for the side to move.
TEST(SearchControl, StopDuringTheWideningReportsALosingScore) {
    EngineProcess engine;
    skip_banner(engine);
    // Deep enough that each widened pass takes a while, so a stop can land
    // inside the last one.
    constexpr int DEPTH = 18;
    const std::string lost = "k7/8/8/8/4K3/8/8/q7 w - - 0 1";
    for (const std::string& fen : {lost, flip_fen(lost)}) {
        const std::string position = "position fen " + fen;
        // Each pass over the root list announces its depth; the widening
        // happens at the depth announced most often.
        engine.send("ucinewgame");
        engine.send(position);
        const SearchOutput full = go(engine, "go depth " + std::to_string(DEPTH));
        ASSERT_EQ(full.final_line.score.rfind("mate -", 0), 0u) << fen << ": " << full.final_line.score;
        int widening_depth = 0, passes = 0;
        for (int d = 1; d <= DEPTH; ++d) {
            const std::string announced = "info depth " + std::to_string(d);
            const int n = int(std::count(full.lines.begin(), full.lines.end(), announced));
            if (n > passes) {
                passes = n;
                widening_depth = d;
            }
        }
        ASSERT_GE(passes, 10) << fen << ": the window hardly widened";
        const std::string pass_line = "info depth " + std::to_string(widening_depth);

        // The same search again, stopped as soon as its last pass begins;
        // when the stop comes late (the first move of that pass has already
        // returned and printed its line), try again.
        bool stopped_in_time = false;
        for (int attempt = 0; attempt < 5 && !stopped_in_time; ++attempt) {
            engine.send("ucinewgame");
            engine.send(position);
            SearchOutput out;
            const long long started = now_ms();
            engine.send("go infinite");
            std::string line;
            for (int seen = 0; seen < passes && engine.read_line(line, 10000);) {
                out.lines.push_back(line);
                seen += line == pass_line;
            }
            engine.send("stop");
            const size_t announced = out.lines.size();
            finish_search(engine, out, started);
            if (testing::Test::HasFatalFailure()) return;
            PvLine pv;
            int variations = 0;
            for (size_t i = announced; i < out.lines.size(); ++i) variations += parse_pv(out.lines[i], pv);
            stopped_in_time = variations == 1;
            if (!stopped_in_time) continue;
            EXPECT_EQ(out.final_line.depth, widening_depth) << fen;
            EXPECT_EQ(out.final_line.score, "mate 0") << fen;
            expect_legal_lines(board_after(fen), out, fen + " stopped while widening");
        }
        EXPECT_TRUE(stopped_in_time) << fen << ": every stop came after the last pass had a result";
    }
}

// Pondering: "go ponder" with the option on and off, "ponderhit" in each
// mode, and ponder searches that end by themselves, which keep their answer
// until "ponderhit" or "stop".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pipe/harness.h"
#include "tests/pipe/search_lines.h"

using namespace search_lines;

namespace {

void identify(EngineProcess& engine) {
    skip_banner(engine);
    engine.send("uci");
    engine.read_until("uciok");
}

}  // namespace

// A clock under half a second leaves a hard limit of 10 milliseconds, so an
// answer that does not come within several hundred means the search ponders.
TEST(SearchPonder, PonderWordActsOnlyWithTheOptionOn) {
    EngineProcess engine;
    identify(engine);
    engine.send("position startpos moves e2e4");
    const SearchOutput off = go(engine, "go ponder wtime 300 btime 300");
    EXPECT_LT(off.ms, 300);
    expect_legal_lines(board_after(START_FEN, {"e2e4"}), off, "option off");

    engine.send("setoption name Ponder value true");
    SearchOutput on;
    const long long started = now_ms();
    engine.send("go ponder wtime 300 btime 300");
    EXPECT_TRUE(no_bestmove_within(engine, 600, on));
    engine.send("stop");
    finish_search(engine, on, started);
    ASSERT_FALSE(on.best.empty());
    expect_legal_lines(board_after(START_FEN, {"e2e4"}), on, "option on");
}

TEST(SearchPonder, PonderhitInEveryModeAnswersUnderTheClock) {
    for (const char* mode : {"Never", "Sometimes", "Always"}) {
        EngineProcess engine;
        identify(engine);
        engine.send("setoption name Ponder value true");
        engine.send(std::string("setoption name Move on Ponderhit value ") + mode);
        for (const char* moves : {"", "e2e4"}) {
            engine.send(std::string("position startpos") + (*moves ? " moves " : "") + moves);
            SearchOutput out;
            const long long started = now_ms();
            engine.send("go ponder wtime 300 btime 300");
            EXPECT_TRUE(no_bestmove_within(engine, 400, out)) << mode;
            engine.send("ponderhit");
            const long long hit = now_ms();
            finish_search(engine, out, started, 3000);
            EXPECT_LT(now_ms() - hit, 1000) << mode;
            ASSERT_FALSE(out.best.empty()) << mode;
            expect_legal_lines(board_after(START_FEN, words(moves)), out, mode);
            EXPECT_TRUE(engine.fence().empty()) << mode;
        }
    }
}

// One legal move, a mate, a stalemate, a depth limit: the search ends by
// itself, yet the host must not get an answer before it decides.
TEST(SearchPonder, PonderSearchThatEndsByItselfHoldsItsAnswer) {
    struct Case {
        const char* fen;
        const char* go;
        const char* release;
    } cases[] = {
        {"k7/1Q6/8/8/8/8/8/6K1 b - - 0 1", "go ponder", "stop"},          // one legal move
        {"k7/1Q6/8/8/8/8/8/6K1 b - - 0 1", "go ponder wtime 300 btime 300", "ponderhit"},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "go ponder", "stop"},          // mated
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "go ponder", "ponderhit"},
        {"7k/8/6QK/8/8/8/8/8 b - - 0 1", "go ponder btime 300", "ponderhit"},  // stalemate
        {START_FEN.c_str(), "go ponder depth 1", "stop"},
        {START_FEN.c_str(), "go ponder depth 2 wtime 300 btime 300", "ponderhit"},
    };
    EngineProcess engine;
    identify(engine);
    engine.send("setoption name Ponder value true");
    engine.send("setoption name Move on Ponderhit value Never");
    for (const Case& c : cases) {
        const std::string where = std::string(c.fen) + " / " + c.go + " / " + c.release;
        engine.send(std::string("position fen ") + c.fen);
        SearchOutput out;
        const long long started = now_ms();
        engine.send(c.go);
        EXPECT_TRUE(no_bestmove_within(engine, 300, out)) << where;
        // Still answering while it holds.
        engine.send("isready");
        std::string line;
        while (engine.read_line(line, 1000) && line != "readyok") out.lines.push_back(line);
        EXPECT_EQ(line, "readyok") << where;
        out.lines.push_back(line);
        EXPECT_TRUE(no_bestmove_within(engine, 100, out)) << where;
        engine.send(c.release);
        const long long released = now_ms();
        finish_search(engine, out, started, 3000);
        EXPECT_LT(now_ms() - released, 1000) << where;
        expect_legal_lines(board_after(c.fen), out, where);
        EXPECT_TRUE(engine.fence().empty()) << where;
    }
}

TEST(SearchPonder, HeldAnswerAndTheOtherCommands) {
    EngineProcess engine;
    identify(engine);
    engine.send("setoption name Ponder value true");
    const std::string one_move = "k7/1Q6/8/8/8/8/8/6K1 b - - 0 1";

    // "ucinewgame" releases the answer, then the start position is set up.
    engine.send("position fen " + one_move);
    SearchOutput out;
    long long started = now_ms();
    engine.send("go ponder depth 1");
    EXPECT_TRUE(no_bestmove_within(engine, 200, out));
    engine.send("ucinewgame");
    finish_search(engine, out, started, 3000);
    EXPECT_EQ(out.best, "a8b7");
    const SearchOutput next = go(engine, "go depth 1");
    expect_legal_lines(board_after(START_FEN), next, "after ucinewgame");

    // "quit" while it holds: no answer, status 0.
    engine.send("position fen " + one_move);
    engine.send("go ponder depth 1");
    SearchOutput held;
    EXPECT_TRUE(no_bestmove_within(engine, 200, held));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    std::string line;
    while (engine.read_line(line, 200)) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
}

TEST(SearchPonder, EndOfInputWhileHoldingAnswersThenExits) {
    EngineProcess engine;
    identify(engine);
    engine.send("setoption name Ponder value true");
    engine.send("position fen k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
    SearchOutput out;
    const long long started = now_ms();
    engine.send("go ponder");
    EXPECT_TRUE(no_bestmove_within(engine, 200, out));
    engine.close_input();
    finish_search(engine, out, started, 3000);
    EXPECT_EQ(out.lines.back(), "bestmove NULL");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// "go" as a host sees it: the lines of a search to a depth, roots without a
// legal move, searches halted at once, and answers within the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pipe/harness.h"
#include "tests/pipe/search_lines.h"

using namespace search_lines;

TEST(SearchGo, DepthLimitEndsAfterItsIterationWithItsLines) {
    EngineProcess engine;
    skip_banner(engine);
    for (int depth : {1, 2, 3, 5, 6}) {
        for (const char* moves : {"", "e2e4 c7c5 g1f3"}) {
            const std::string position = std::string("position startpos") + (*moves ? " moves " : "") + moves;
            engine.send(position);
            const SearchOutput out = go(engine, "go depth " + std::to_string(depth));
            const std::string where = position + ", depth " + std::to_string(depth);
            EXPECT_EQ(out.final_line.depth, depth) << where;
            int last_depth = 0;
            bool depth_line_5 = false;
            for (const std::string& line : out.lines) {
                PvLine pv;
                if (parse_pv(line, pv)) {
                    // Variation lines come in iteration order and never beyond the limit.
                    EXPECT_GE(pv.depth, last_depth) << where << ": " << line;
                    EXPECT_LE(pv.depth, depth) << where << ": " << line;
                    EXPECT_GE(pv.seldepth, 1) << line;
                    last_depth = pv.depth;
                } else if (is_depth_line(line)) {
                    // Iterations of 5 plies and more announce themselves
                    // when there is no clock.
                    const int k = std::stoi(line.substr(11));
                    EXPECT_GE(k, 5) << line;
                    EXPECT_LE(k, depth) << line;
                    depth_line_5 |= k == 5;
                }
            }
            EXPECT_EQ(depth_line_5, depth >= 5) << where;
            EXPECT_FALSE(out.best.empty()) << where;
            expect_legal_lines(board_after(START_FEN, words(moves)), out, where);
            // Nothing follows the bestmove line.
            EXPECT_TRUE(engine.fence().empty()) << where;
        }
    }
}

TEST(SearchGo, RootsWithoutALegalMoveAnswerNull) {
    EngineProcess engine;
    skip_banner(engine);
    struct Case {
        const char* fen;
        const char* score;
    } cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "mate 0"},   // mated
        {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", "mate 0"},   // mated, white
        {"7k/8/6QK/8/8/8/8/8 b - - 0 1", "cp 0"},       // stalemate
        {"8/8/8/8/8/1q6/2k5/K7 w - - 0 1", "cp 0"},     // stalemate, white
    };
    for (const Case& c : cases) {
        engine.send(std::string("position fen ") + c.fen);
        for (const char* go_line : {"go depth 4", "go wtime 1000 btime 1000", "go infinite"}) {
            const SearchOutput out = go(engine, go_line);
            EXPECT_EQ(out.lines.back(), "bestmove NULL") << c.fen;
            EXPECT_EQ(out.final_line.depth, 0) << c.fen;
            EXPECT_EQ(out.final_line.score, c.score) << c.fen;
            EXPECT_TRUE(out.final_line.pv.empty()) << c.fen;
            EXPECT_LT(out.ms, 2000) << c.fen << " " << go_line;
        }
    }
}

// A position without exactly one king of each colour keeps its error lines
// and has nothing to search: its moves are not applied and every "go"
// answers at once as in a position without a legal move.
TEST(SearchGo, PositionsWithoutOneKingOfEachColourAnswerAtOnce) {
    EngineProcess engine;
    skip_banner(engine);
    struct Case {
        const char* position;
        const char* error;
    } cases[] = {
        {"8/8/8/8/8/8/8/K6R w - - 0 1", "error positional: king black != 1"},
        {"2B1K3/2K5/6Q1/8/5k2/8/8/8 w - - 0 1", "error positional: king white != 1"},
        {"4K3/2KB1k2/8/8/8/7Q/8/8 w - - 0 1 moves h3d7", "error positional: king white != 1"},
        {"4k3/2kb1K2/8/8/8/7q/8/8 b - - 0 1", "error positional: king black != 1"},
        {"4k3/2kb1K2/8/8/8/7q/8/8 b - - 0 1 moves h3d7 e8d8", "error positional: king black != 1"},
    };
    for (const Case& c : cases) {
        for (const char* go_line : {"go depth 6", "go infinite", "go wtime 1000 btime 1000"}) {
            engine.send(std::string("position fen ") + c.position);
            EXPECT_EQ(engine.fence(), std::vector<std::string>{c.error}) << c.position;
            const SearchOutput out = go(engine, go_line);
            EXPECT_EQ(out.lines.back(), "bestmove NULL") << c.position << " " << go_line;
            EXPECT_EQ(out.final_line.depth, 0) << c.position;
            EXPECT_EQ(out.final_line.score, "cp 0") << c.position;
            EXPECT_LT(out.ms, 2000) << c.position << " " << go_line;
        }
    }
}

// Kings side by side (set-up reports it, the position stays playable): the
// king may still step straight away from the enemy king, at the root and in
// a "moves" list, in both colours.
TEST(SearchGo, KingsSideBySideStepAway) {
    EngineProcess engine;
    skip_banner(engine);
    struct Case {
        const char* fen;
        const char* moves;
        const char* error;
        const char* best;  // "" where any legal answer will do
    } cases[] = {
        {"8/8/8/8/K7/k7/8/1R6 b - - 0 1", "", "black", "a3a2"},
        {"1r6/8/K7/k7/8/8/8/8 w - - 0 1", "", "white", "a6a7"},
        {"8/8/8/8/8/1kK5/8/8 w - - 0 1", "c3d3", "white", ""},
        {"8/8/1Kk5/8/8/8/8/8 b - - 0 1", "c6d6", "black", ""},
    };
    for (const Case& c : cases) {
        std::string command = std::string("position fen ") + c.fen;
        std::vector<std::string> moves;
        if (*c.moves) {
            command += std::string(" moves ") + c.moves;
            moves.push_back(c.moves);
        }
        engine.send(command);
        EXPECT_EQ(engine.fence(), std::vector<std::string>{std::string("error positional: ") + c.error +
                                                           " captures king"})
            << c.fen;
        const SearchOutput out = go(engine, "go depth 3");
        ASSERT_FALSE(out.best.empty()) << c.fen;
        if (*c.best) {
            EXPECT_EQ(out.best, c.best) << c.fen;
        }
        expect_legal_lines(board_after(c.fen, moves), out, command);
    }
}

// A halt at the first poll still answers with a legal move, also when the
// "stop" arrives together with the "go".
TEST(SearchGo, HaltAtOnceStillAnswersALegalMove) {
    EngineProcess engine;
    skip_banner(engine);
    const std::vector<std::string> fens = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1",
        "4k3/8/8/8/8/5n2/4r3/4K3 w - - 0 1",  // double check: king moves only
        "k7/1Q6/8/8/8/8/8/6K1 b - - 0 1",     // one legal move
    };
    for (const std::string& fen : fens) {
        for (const char* go_line : {"go movetime 1", "go movetime 0", "go wtime 1 btime 1"}) {
            engine.send("position fen " + fen);
            const SearchOutput out = go(engine, go_line);
            ASSERT_FALSE(out.best.empty()) << fen << " " << go_line;
            expect_legal_lines(board_after(fen), out, fen + " " + go_line);
        }
        engine.send("position fen " + fen);
        SearchOutput out;
        const long long started = now_ms();
        engine.write_raw("go infinite\nstop\n");
        finish_search(engine, out, started);
        ASSERT_FALSE(out.best.empty()) << fen;
        expect_legal_lines(board_after(fen), out, fen + " go infinite, stop");
    }
}

// The clock of the side to move bounds every answer; the hard limit of a
// clock under half a second is 10 milliseconds, and "movetime" answers
// within about its time.
TEST(SearchGo, AnswersWithinTheClock) {
    EngineProcess engine;
    skip_banner(engine);
    struct Case {
        const char* moves;  // after startpos
        const char* go;
        long long bound_ms;
    } cases[] = {
        {"", "go wtime 400 btime 400", 400},
        {"e2e4", "go wtime 400 btime 400", 400},
        {"", "go wtime 100 btime 100 winc 1000 binc 1000", 100},
        {"e2e4", "go wtime 30000 btime 900", 900},
        {"", "go wtime 1500 btime 1500", 1500},
        {"e2e4 e7e5", "go wtime 2000 btime 2000 winc 100 binc 100", 2000},
        {"", "go wtime 1000 btime 1000 movestogo 1", 1000},
        {"e2e4", "go wtime 5000 btime 1000 movestogo 3", 1000},
        {"", "go movetime 1000", 1250},
        {"e2e4", "go movetime 300", 550},
    };
    for (const Case& c : cases) {
        engine.send(std::string("position startpos") + (*c.moves ? std::string(" moves ") + c.moves : ""));
        const SearchOutput out = go(engine, c.go);
        EXPECT_FALSE(out.best.empty()) << c.go;
        EXPECT_LT(out.ms, c.bound_ms) << c.moves << " / " << c.go;
        expect_legal_lines(board_after(START_FEN, words(c.moves)), out, c.go);
    }
}

// Under a short clock the soft limit is small: no "info depth" lines and no
// variation line during the search, only the final one.
TEST(SearchGo, ShortClockPrintsOnlyTheFinalLine) {
    EngineProcess engine;
    skip_banner(engine);
    for (const char* go_line : {"go wtime 400 btime 400", "go wtime 1000 btime 1000 winc 10 binc 10"}) {
        engine.send("position startpos moves g1f3");
        const SearchOutput out = go(engine, go_line);
        int variation_lines = 0;
        for (const std::string& line : out.lines) {
            PvLine pv;
            variation_lines += parse_pv(line, pv);
            EXPECT_FALSE(is_depth_line(line)) << go_line << ": " << line;
        }
        EXPECT_EQ(variation_lines, 1) << go_line;
    }
}

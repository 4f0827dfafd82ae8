// The engine shell as a host sees it: banner, identification, readiness,
// ignored lines and the end of the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pipe/harness.h"
#include "tests/pipe/search_lines.h"

// Drives a fresh engine process per test over its input and output and checks the text that comes
// back, line by line. The first test reads the three opening lines itself; the others call
// skip_banner first, so that what they read next is an answer to their own commands. From there a
// test sends commands and either reads the expected lines or calls fence, whose empty result means
// that nothing else was printed. Tests that end the engine, by "quit" or by closing its input,
// wait for exit status 0.
TEST(UciShell, BannerComesFirstWithoutAnyInput) {
    EngineProcess engine;
    std::string name, date, credits;
    ASSERT_TRUE(engine.read_line(name));
    ASSERT_TRUE(engine.read_line(date));
    ASSERT_TRUE(engine.read_line(credits));
    EXPECT_EQ(name, "Kestrova 0.09 " + pipe_config.suffix);
    // Mmm dd yyyy hh:mm:ss: letters, digits and single separators.
    const std::string shape = "Aaa 00 0000 00:00:00";
    // A wrong length must stop the test here, because the loop below reads date at each of the 20
    // positions of shape.
    ASSERT_EQ(date.size(), shape.size()) << date;
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = date[i];
        // A '0' in shape accepts digits only, so a day padded with a blank, as in "Jan  5", fails
        // at index 4; "Jan 05" passes. The blanks and colons of shape must match exactly.
        bool ok = shape[i] == 'A'   ? (c >= 'A' && c <= 'Z')
                  : shape[i] == 'a' ? (c >= 'a' && c <= 'z')
                  : shape[i] == '0' ? (c >= '0' && c <= '9')
                                    : c == shape[i];
        EXPECT_TRUE(ok) << date << " at " << i;
    }
    EXPECT_FALSE(credits.empty());
    // Silence after the third line shows that the banner ends there and that the engine then waits
    // for input.
    EXPECT_TRUE(engine.silent_for(100));
}

TEST(UciShell, IdentificationTranscript) {
    EngineProcess engine;
    skip_banner(engine);
    engine.send("uci");
    std::vector<std::string> lines = engine.read_until("uciok");
    // The count includes the closing "uciok", which read_until returns as the last line; the fixed
    // indices below rely on it.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "id name Kestrova 0.09 " + pipe_config.suffix);
    // rfind with position 0 can match only at the start, so this tests the "id " prefix and leaves
    // the rest of the line free.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(lines[i].rfind("id ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[6], "option name Hash type spin default 128 min 4 max 16384");
    EXPECT_EQ(lines[7], "option name Ponder type check default false");
    EXPECT_EQ(lines[8],
              "option name Move on Ponderhit type combo var Never var Sometimes var Always default "
              "Sometimes");
    EXPECT_EQ(lines[9], "uciok");
    EXPECT_TRUE(engine.fence().empty());
}

TEST(UciShell, ReadyokAndSilentCommandsWhileIdle) {
    EngineProcess engine;
    skip_banner(engine);
    for (const char* line : {"stop", "ponderhit", "ucinewgame", "setoption name Hash value 16",
                             "setoption name Ponder value true", "position startpos"}) {
        // One engine takes the whole list, and each command is fenced separately, so unexpected
        // output is reported with the command that caused it.
        engine.send(line);
        EXPECT_TRUE(engine.fence().empty()) << line;
    }
}

TEST(UciShell, QuitEndsAtOnceWithStatusZero) {
    EngineProcess engine;
    skip_banner(engine);
    engine.send("quit");
    // A command queued behind "quit" must stay unanswered; the silence test after the exit would
    // show a late "readyok".
    engine.send("isready");
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_TRUE(engine.silent_for(50));
}

TEST(UciShell, EndOfInputWhileIdleExitsWithStatusZero) {
    EngineProcess engine;
    skip_banner(engine);
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(UciShell, NonBlockingInputWaitsForCommands) {
    EngineProcess engine(true);
    skip_banner(engine);
    // No data yet is not the end of input: every command written after a
    // pause is answered, and only the real end of input ends the engine.
    EXPECT_TRUE(engine.silent_for(200));
    engine.send("uci");
    const std::vector<std::string> identification = engine.read_until("uciok");
    // back() on an empty vector is undefined, so an empty result has to end the test first.
    ASSERT_FALSE(identification.empty());
    EXPECT_EQ(identification.back(), "uciok");
    EXPECT_TRUE(engine.silent_for(200));
    EXPECT_TRUE(engine.fence().empty());
    engine.send("position startpos");
    EXPECT_TRUE(engine.silent_for(200));
    const search_lines::SearchOutput out = search_lines::go(engine, "go depth 5");
    EXPECT_EQ(out.final_line.depth, 5);
    EXPECT_FALSE(out.best.empty());
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(UciShell, LastLineWithoutLineFeedStillActs) {
    EngineProcess engine;
    skip_banner(engine);
    engine.write_raw("isready");
    // No line feed was written, so the end of input is what completes the line. The engine must
    // answer it before it exits.
    engine.close_input();
    std::string line;
    ASSERT_TRUE(engine.read_line(line));
    EXPECT_EQ(line, "readyok");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(UciShell, LinesArrivingInOneWriteAreAllAnswered) {
    EngineProcess engine;
    skip_banner(engine);
    engine.write_raw("isready\nisready\nisready\n");
    for (int i = 0; i < 3; ++i) {
        std::string line;
        ASSERT_TRUE(engine.read_line(line));
        EXPECT_EQ(line, "readyok");
    }
}

TEST(UciShell, OverlongLineRestIsNotACommand) {
    EngineProcess engine;
    skip_banner(engine);
    // The first 65535 characters form the line; "isready" beyond them is dropped.
    engine.write_raw(std::string(65535, 'a') + "isready\n");
    EXPECT_TRUE(engine.fence().empty());
    // 200000 characters are more than three times the 65535 limit, so dropping has to go on up to
    // the line feed, not just for one more buffer.
    engine.write_raw(std::string(200000, 'b') + "\n");
    EXPECT_TRUE(engine.fence().empty());
    // Exactly 65535 characters is still a whole line.
    engine.write_raw(std::string(65535, 'c') + "\nisready\n");
    std::string line;
    // The "readyok" shows that the full line ended at its own line feed. If dropping began at the
    // limit and ran to the next line feed, it would swallow "isready".
    ASSERT_TRUE(engine.read_line(line));
    EXPECT_EQ(line, "readyok");
}

TEST(UciShell, HostileLinesAreIgnored) {
    // Each line must act as its command does or be ignored; "isready" fences it.
    const std::vector<std::string> hostile = {
        "",
        " ",
        "uci ",
        "isready\r",
        "quit\r",
        "UCI",
        "setoption",
        "setoption name",
        "setoption value",
        "setoption value 5 name Hash",
        "setoption name value 5",
        "setoption name Hash value",
        "setoption name Hash value 99999999999999999999999999999",
        "setoption name Hash value -99999999999999999999999999999",
        "setoption name Hash value 3",
        "setoption name Hash value 16385",
        "setoption name Ponder value maybe",
        "setoption name Move on Ponderhit value Often",
        "setoptionname Hash value 64",
        "position",
        "position ",
        "position fen",
        "position fen ",
        "position startpos moves",
        "position startpos moves ",
        "position moves",
        "position moves e2e4 zz99 e7",
        "position " + std::string(5000, 'x'),
        "position fen " + std::string(3000, '/') + " w " + std::string(2000, 'K') + " - 0 1 moves",
        std::string("is\0ready", 8),
        "\x01\x02\x7f\xff\xfe binary",
        std::string(1, '\0'),
        "\t\t\t",
        "positionstartpos",
    };
    EngineProcess engine;
    skip_banner(engine);
    for (const std::string& line : hostile) {
        // write_raw takes a std::string, so entries with an embedded NUL go out at full length.
        engine.write_raw(line + "\n");
        // Only a bad position may answer, with its error lines.
        for (const std::string& answer : engine.fence())
            EXPECT_EQ(answer.rfind("error positional: ", 0), 0u)
                << "line: " << line.substr(0, 60) << " answered: " << answer;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(UciShell, TextEndsAtItsFirstNul) {
    EngineProcess engine;
    skip_banner(engine);
    // The explicit length 22 is 7 for "isready", 1 for the NUL, 13 for the junk and 1 for the line
    // feed. Without it the string would stop at the NUL and lose the line feed.
    engine.write_raw(std::string("isready\0trailing junk\n", 22));
    std::string line;
    ASSERT_TRUE(engine.read_line(line));
    EXPECT_EQ(line, "readyok");
}

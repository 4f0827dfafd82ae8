// The polls of a running search, driven by a stand-in for the search: it
// arms the halt, counts white's moves the way white's make does, runs the
// node-count poll every 4096 of them and catches the halt as the search start
// does. Input comes from a pipe.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/state.h"
#include "uci/control.h"
#include "uci/input.h"
#include "tests/unit/pipe_input.h"

namespace {

// The limits and flags of a "go" without any limit, just started.
void fresh_search() {
    // One clock reading serves all three start marks, so every elapsed time begins from the same
    // instant.
    const int64_t now = clock_now();
    control.searching = 0;
    control.depth_limit = DEPTH_UNLIMITED;
    // The flag is kept apart from the limit because a depth given by the user may equal
    // DEPTH_UNLIMITED and still has to count as a limit.
    control.depth_given = 0;
    control.hard_limit = TIME_UNLIMITED;
    control.soft_limit = TIME_UNLIMITED;
    control.soft_stop_time = TIME_UNLIMITED;
    control.easy_stop_time = TIME_UNLIMITED;
    control.stable_stop_time = TIME_UNLIMITED;
    control.time_ratio = 1.0f;
    control.time_extension_used = 0;
    control.pondering = 0;
    control.easy_move = 0;
    control.score_dropped = 0;
    control.best_move_changed = 0;
    // This is an elapsed time in microseconds, not a clock reading: a search 1.5 s old leaves a
    // value from 1500000 up to 2000000 here.
    control.last_info_time = 0;
    control.go_start_time = now;
    control.search_start_time = now;
    control.cpuload_mark = now;
    control.processors_online = 0;
    control.input_closed = 0;
    control.new_game_after_search = 0;
    // With white's counter at zero, the first poll falls on exactly NODE_POLL_INTERVAL moves,
    // which the tests compare against.
    reset_node_counters();
}

struct SearchRun {
    bool halted;
    uint64_t moves;  // white moves made, the one that polled and halted included
};

// Ends either at max_moves or by a SearchHalt thrown out of the poll. The bound lets a test show
// that a search was not halted, since the loop would otherwise run forever.
SearchRun fake_search(uint64_t max_moves) {
    control.searching = 1;
    SearchRun run{false, 0};
    try {
        while (run.moves < max_moves) {
            // Counted before the poll, so a halt at the first poll reports NODE_POLL_INTERVAL
            // moves and not one fewer.
            ++run.moves;
            ++nodes_white_moves;
            // The mask finds multiples only because the interval is a power of two: 4096 & 4095 is
            // 0, while 4097 & 4095 is 1.
            if ((nodes_white_moves & (NODE_POLL_INTERVAL - 1)) == 0 && control.searching)
                node_count_poll();
        }
    } catch (const SearchHalt&) {
        run.halted = true;
    }
    control.searching = 0;
    return run;
}

// The time check after an iteration, under the stand-in search start.
bool time_check_halts(int32_t plies) {
    // The check does nothing unless a search is marked as running, so the flag is set around the
    // call and cleared on both ways out.
    control.searching = 1;
    bool halted = false;
    try {
        check_time_and_input(plies);
    } catch (const SearchHalt&) {
        halted = true;
    }
    control.searching = 0;
    return halted;
}

char line[INPUT_LINE_MAX + 1];

}  // namespace

TEST(Poll, WaitingLinesRunInOrderUpToTheStop) {
    PipeInput in;
    fresh_search();
    in.write_all("isready\nisready\nstop\nisready\n");
    testing::internal::CaptureStdout();
    const SearchRun run = fake_search(100 * NODE_POLL_INTERVAL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "readyok\nreadyok\n");
    EXPECT_TRUE(run.halted);
    // One poll handled both "isready" lines and the "stop"; taking a single line per poll would
    // have needed three intervals.
    EXPECT_EQ(run.moves, NODE_POLL_INTERVAL);
    // The halt abandons the poll; the line after "stop" waits for the command loop.
    ASSERT_TRUE(input_read_line(line));
    EXPECT_STREQ(line, "isready");
}

TEST(Poll, StopReadTogetherWithTheGoLineIsSeen) {
    PipeInput in;
    fresh_search();
    in.write_all("go infinite\nstop\n");
    ASSERT_TRUE(input_read_line(line));  // the command loop reads "go ..."
    EXPECT_STREQ(line, "go infinite");
    EXPECT_TRUE(in.descriptor_empty());  // "stop" sits in the reader's buffer only
    // A poll that asked only the descriptor would miss this "stop", so it has to look at the
    // reader's buffered lines too.
    const SearchRun run = fake_search(100 * NODE_POLL_INTERVAL);
    EXPECT_TRUE(run.halted);
    EXPECT_EQ(run.moves, NODE_POLL_INTERVAL);
}

TEST(Poll, HalfReceivedLineDoesNotBlock) {
    PipeInput in;
    fresh_search();
    // The write end stays open in this same thread, so a poll that waited for the rest of the line
    // would hang the test.
    in.write_all("isre");
    testing::internal::CaptureStdout();
    SearchRun run = fake_search(10 * NODE_POLL_INTERVAL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(run.halted);
    EXPECT_EQ(run.moves, 10 * NODE_POLL_INTERVAL);

    // Completes the first line and leaves the start of another behind it, so one poll must answer
    // "isready" and then stop short of "st".
    in.write_all("ady\nst");
    testing::internal::CaptureStdout();
    run = fake_search(10 * NODE_POLL_INTERVAL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "readyok\n");
    EXPECT_FALSE(run.halted);

    in.write_all("op\n");
    run = fake_search(10 * NODE_POLL_INTERVAL);
    EXPECT_TRUE(run.halted);
    // The two runs before made 20 full intervals, so the counter is again on a multiple and the
    // next poll comes one whole interval later.
    EXPECT_EQ(run.moves, NODE_POLL_INTERVAL);
}

TEST(Poll, EndOfInputEndsASearchWithoutLimits) {
    struct Case {
        const char* what;
        int32_t depth_limit;
        uint8_t depth_given;
        int64_t hard_limit;
        uint8_t pondering;
        bool halts;
    };
    // End of input halts a search that nothing else would end. A depth or time limit lets it go
    // on, except while pondering, when the limits do not apply. The time limit is an hour in
    // microseconds, far beyond the length of the test.
    const Case cases[] = {
        {"no limit", DEPTH_UNLIMITED, 0, TIME_UNLIMITED, 0, true},
        {"depth limit", 5, 1, TIME_UNLIMITED, 0, false},
        {"depth limit of the largest value", DEPTH_UNLIMITED, 1, TIME_UNLIMITED, 0, false},
        {"time limit", DEPTH_UNLIMITED, 0, 3600000000LL, 0, false},
        {"pondering with a depth limit", 5, 1, TIME_UNLIMITED, 1, true},
        {"pondering with a time limit", DEPTH_UNLIMITED, 0, 3600000000LL, 1, true},
    };
    for (const Case& c : cases) {
        PipeInput in;
        fresh_search();
        control.depth_limit = c.depth_limit;
        control.depth_given = c.depth_given;
        control.hard_limit = c.hard_limit;
        control.pondering = c.pondering;
        in.write_all("isready\n");
        in.close_write();
        testing::internal::CaptureStdout();
        // Many polls after the end: each must return at once, none may wait.
        const SearchRun run = fake_search(64 * NODE_POLL_INTERVAL);
        // The line sent before the end is still answered, and only once over all the polls.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "readyok\n") << c.what;
        EXPECT_EQ(run.halted, c.halts) << c.what;
        EXPECT_EQ(run.moves, c.halts ? NODE_POLL_INTERVAL : 64 * NODE_POLL_INTERVAL) << c.what;
        EXPECT_EQ(control.input_closed, 1) << c.what;
        // One ply is below the depth limit of 5 and below the eight plies the soft stops need, so
        // only the closed input can halt here.
        EXPECT_EQ(time_check_halts(1), c.halts) << c.what;
    }
}

TEST(Poll, HardLimitAndPondering) {
    PipeInput in;
    fresh_search();
    // The search is made to look two seconds old under a one-second hard limit, so the limit has
    // already passed and only pondering holds the halt back.
    control.search_start_time = clock_now() - 2000000;
    control.hard_limit = 1000000;
    control.go_start_time = control.search_start_time;
    control.pondering = 1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fake_search(8 * NODE_POLL_INTERVAL).halted);
    EXPECT_FALSE(time_check_halts(2));
    // Pondering still prints the periodic line, once.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("info time ", 0), 0u) << out;
    // The first line feed is also the last character, so eight polls and a time check printed one
    // line between them.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    control.pondering = 0;  // "ponderhit": the limits apply from now on
    EXPECT_EQ(fake_search(8 * NODE_POLL_INTERVAL).moves, NODE_POLL_INTERVAL);
    EXPECT_TRUE(time_check_halts(2));
}

TEST(Poll, NoPollsWhileNoSearchRuns) {
    PipeInput in;
    fresh_search();
    in.write_all("stop\n");
    control.searching = 0;
    // With no search running, none of these three calls may throw, since nothing here would catch
    // the halt, and none may consume the waiting "stop".
    node_count_poll();
    check_time_and_input(0);
    halt_search();
    ASSERT_TRUE(input_line_ready());  // the line was left for the command loop
    ASSERT_TRUE(input_read_line(line));
    EXPECT_STREQ(line, "stop");
}

TEST(Poll, PeriodicLineOncePerSecond) {
    PipeInput in;
    fresh_search();
    const int64_t now = clock_now();
    control.go_start_time = now - 1500000;
    control.search_start_time = now - 1500000;
    control.cpuload_mark = now - 3000000;
    control.processors_online = 2;
    nodes_black_moves = 100;
    nodes_null_moves = 4;
    testing::internal::CaptureStdout();
    // The second interval brings another poll within the same second, which must not print again.
    fake_search(2 * NODE_POLL_INTERVAL);
    const std::string out = testing::internal::GetCapturedStdout();

    uint64_t t = 0, n = 0, nps = 0;
    unsigned load = 0;
    int used = 0;
    ASSERT_EQ(std::sscanf(out.c_str(),
                          "info time %" SCNu64 " nodes %" SCNu64 " nps %" SCNu64 " cpuload %u\n%n",
                          &t, &n, &nps, &load, &used),
              4)
        << out;
    // The %n conversion stores how many characters were matched and is not among the 4 counted
    // results; equality with the size rules out further output.
    EXPECT_EQ(size_t(used), out.size()) << "one line only: " << out;
    EXPECT_GE(t, 1500u);
    EXPECT_LT(t, 2000u);
    EXPECT_EQ(n, NODE_POLL_INTERVAL + 104);  // all three counters at the first poll
    // The division comes first and drops the remainder: 4200 nodes in 1500 ms give 4200 / 1500 =
    // 2, then 2000.
    EXPECT_EQ(nps, n / t * 1000);
    // About 3 s of reference clock over 2 processors and 1.5 s.
    EXPECT_GE(load, 950u);
    // Delay before the poll lowers the figure, because it adds to the elapsed time once per
    // processor: 10 ms more gives 3010000 * 1000 / (2 * 1510000) = 996.
    EXPECT_LE(load, 1000u);
    EXPECT_GE(control.last_info_time, 1500000);
    EXPECT_LT(control.last_info_time, 2000000);
    // Printing moves the mark forward, so the next load figure covers only the time since this
    // line.
    EXPECT_GE(control.cpuload_mark, now);

    // A second line only once more than a second has passed since the first.
    control.last_info_time -= 900000;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(time_check_halts(3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Moving the mark back replaces real waiting. The first shift of 900000 stayed short of a
    // second; with this one the total is 1100000.
    control.last_info_time -= 200000;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(time_check_halts(3));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("info time ", 0), 0u);
}

TEST(Poll, CpuloadFigure) {
    // The figure is in thousandths of the available processor time: 3000000 * 1000 / (2 * 1500000)
    // = 1000.
    EXPECT_EQ(cpuload_figure(3000000, 2, 1500000), 1000u);
    // The result is rounded down from 1999.999, and it is not capped at 1000.
    EXPECT_EQ(cpuload_figure(1999999, 1, 1000000), 1999u);
    EXPECT_EQ(cpuload_figure(5000000, 0, 1000000), 0u);  // no "uci" yet
    // A clock that stepped back, or no processor count: still a figure.
    EXPECT_EQ(cpuload_figure(uint64_t(-5), 1, 1000000), UINT32_MAX);
    EXPECT_EQ(cpuload_figure(5000000, -1, 1000000), 0u);
    // No elapsed time gives 0 in place of a division by zero.
    EXPECT_EQ(cpuload_figure(0, 1, 0), 0u);
}

TEST(Poll, TimeCheckAfterAnIteration) {
    struct Case {
        const char* what;
        int32_t plies;
        int32_t depth_limit;
        bool soft, easy, stable;  // the elapsed time has reached that stop
        uint8_t easy_move, score_dropped, best_move_changed;
        float ratio;
        uint8_t extension_used;
        bool halts;
        uint8_t extension_after;
    };
    // From eight plies on, a dropped score holds back the soft and stable stops but not the easy
    // one. The easy stop needs an easy move, the stable stop an unchanged best move. A ratio above
    // 1.05 spends the single extension in place of the first halt. The depth limit needs no eight
    // plies.
    const Case cases[] = {
        {"depth limit reached", 5, 5, false, false, false, 0, 0, 0, 1.0f, 0, true, 0},
        {"depth limit not reached", 4, 5, false, false, false, 0, 0, 0, 1.0f, 0, false, 0},
        {"soft limit", 8, 255, true, false, false, 0, 0, 0, 1.0f, 0, true, 0},
        {"soft limit before eight plies", 7, 255, true, true, true, 1, 0, 0, 1.0f, 0, false, 0},
        {"soft limit while the score dropped", 9, 255, true, false, true, 0, 1, 0, 1.0f, 0, false,
         0},
        {"easy stop", 8, 255, false, true, false, 1, 1, 1, 1.0f, 0, true, 0},
        {"easy stop without an easy move", 8, 255, false, true, false, 0, 0, 1, 1.0f, 0, false, 0},
        {"stable stop", 8, 255, false, false, true, 0, 0, 0, 1.0f, 0, true, 0},
        {"stable stop after a change", 8, 255, false, false, true, 0, 0, 1, 1.0f, 0, false, 0},
        {"extension granted", 8, 255, true, true, true, 1, 0, 0, 1.1f, 0, false, 1},
        {"extension spent", 8, 255, true, false, false, 0, 0, 0, 1.1f, 1, true, 1},
        {"extension for a later stop", 8, 255, false, false, true, 0, 0, 0, 1.1f, 0, false, 1},
        {"ratio 1.05 is not above 1.05", 8, 255, true, false, false, 0, 0, 0, 1.05f, 0, true, 0},
    };
    PipeInput in;
    // The searches below look 5 s old, so a stop at 4 s has passed and one at 60 s is far off,
    // whatever the speed of the machine.
    const int64_t reached = 4000000, not_reached = 60000000;
    for (const Case& c : cases) {
        // Each case needs a fresh start, because a granted extension stays marked as used in the
        // control block.
        fresh_search();
        control.search_start_time = clock_now() - 5000000;
        control.depth_limit = c.depth_limit;
        control.soft_stop_time = c.soft ? reached : not_reached;
        control.easy_stop_time = c.easy ? reached : not_reached;
        control.stable_stop_time = c.stable ? reached : not_reached;
        control.easy_move = c.easy_move;
        control.score_dropped = c.score_dropped;
        control.best_move_changed = c.best_move_changed;
        control.time_ratio = c.ratio;
        control.time_extension_used = c.extension_used;
        EXPECT_EQ(time_check_halts(c.plies), c.halts) << c.what;
        EXPECT_EQ(control.time_extension_used, c.extension_after) << c.what;
        if (c.extension_after && !c.extension_used) {
            // The conditions are unchanged, but the extension is now spent, so the stop that was
            // put off takes effect.
            EXPECT_TRUE(time_check_halts(c.plies)) << c.what << ": the next stop halts";
        }
    }
}

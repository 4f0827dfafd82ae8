// The go parameters and the time budget: the worked examples to the
// microsecond, a table of further cases (computed independently with the
// same single-precision steps) and the inputs no host should send. The
// figures must come out the same in both programs.
#include <gtest/gtest.h>

#include "board/state.h"
#include "uci/control.h"
#include "uci/go.h"

namespace {

// Feeds "go" lines to the parser and checks the limits it leaves in the control record, all in
// microseconds while the lines give milliseconds. The budget also depends on state kept between
// lines: the side to move, the ponder options, the first-go flag and the period recorded when a
// time control began. Tests therefore call fresh_game and set the side before parsing, and use
// go_then_search when a second line must belong to the same game. Expected values include
// single-precision rounding, so reordering the arithmetic can change them.
constexpr int64_t U = TIME_UNLIMITED;

// A fresh game: the first "go" opens a period.
void fresh_game(bool first_go = true, int32_t last_movestogo = 0) {
    // With pondering off the sudden-death divisor is not shortened, so the plain figures hold
    // unless a test switches the option on.
    control.ponder_option = 0;
    control.move_on_ponderhit = PONDERHIT_SOMETIMES;
    control.first_go_after_new_game = first_go;
    // A movestogo larger than this value marks the start of a new period.
    control.last_movestogo = last_movestogo;
    control.period_movestogo = 0;
    control.period_time_white = 0;
    control.period_time_black = 0;
}

// What the search start does between two "go" lines.
void go_then_search(const char* line) {
    parse_go(line);
    // Without this the next line would open a period again, and its ratio could never differ from
    // 1.
    control.first_go_after_new_game = 0;
}

}  // namespace

TEST(TimeBudget, SuddenDeathWorkedExample) {
    fresh_game();
    position.side_to_move = 1;
    parse_go("go wtime 60000 btime 60000 winc 1000 binc 1000");
    // The clock loses a reserve of 500 ms, then 59500000 / 43 = 1383720, and the increment of
    // 1000000 is added on top.
    EXPECT_EQ(control.soft_limit, 2383720);
    EXPECT_EQ(control.soft_stop_time, 2383720);
    // A third of the clock after the reserve, without the increment: 59500000 / 3.
    EXPECT_EQ(control.hard_limit, 19833333);
    // The easy and stable stops are a quarter and three quarters of the soft limit.
    EXPECT_EQ(control.easy_stop_time, 595930);
    EXPECT_EQ(control.stable_stop_time, 1787790);
    EXPECT_EQ(control.time_ratio, 1.0f);
    EXPECT_EQ(control.no_time_limit, 0);
    EXPECT_EQ(control.depth_limit, 255);
    EXPECT_EQ(control.period_movestogo, 0);
    // Both sides' clocks are recorded after the reserve, whichever side is to move.
    EXPECT_EQ(control.period_time_white, 59500000);
    EXPECT_EQ(control.period_time_black, 59500000);
    EXPECT_EQ(control.last_movestogo, 0);
}

TEST(TimeBudget, MovestogoWorkedExamples) {
    fresh_game();
    position.side_to_move = 1;
    go_then_search("go wtime 300000 movestogo 40");
    EXPECT_EQ(control.time_ratio, 1.0f);
    // 299500000 / 40, and the hard limit is 6 times that.
    EXPECT_EQ(control.soft_limit, 7487500);
    EXPECT_EQ(control.hard_limit, 44925000);
    EXPECT_EQ(control.easy_stop_time, 1871875);
    EXPECT_EQ(control.stable_stop_time, 5615625);
    EXPECT_EQ(control.period_movestogo, 40);
    EXPECT_EQ(control.period_time_white, 299500000);
    EXPECT_EQ(control.period_time_black, U - 500000);  // black's clock was not given
    EXPECT_EQ(control.last_movestogo, 40);

    go_then_search("go wtime 150000 movestogo 20");
    // The ratio compares time per move now with time per move at the period start: (149500000 *
    // 40) / (299500000 * 20).
    EXPECT_FLOAT_EQ(control.time_ratio, 5980000000.0f / 5990000000.0f);
    EXPECT_LT(control.time_ratio, 1.0f);
    // A ratio below 1 does not shrink the budget: this is the plain share 149500000 / 20.
    EXPECT_EQ(control.soft_limit, 7475000);
    EXPECT_EQ(control.hard_limit, 44850000);
    EXPECT_EQ(control.period_movestogo, 40);  // the same period goes on
    EXPECT_EQ(control.period_time_white, 299500000);
    EXPECT_EQ(control.last_movestogo, 20);
}

TEST(TimeBudget, TableOfCases) {
    struct Case {
        const char* what;
        const char* before;  // an earlier "go" of the same game
        // Null when the tested line is the first of its game. Otherwise this line runs first and
        // leaves its period behind, so 60000 with 40 to go followed by 50000 with 20 gives a ratio
        // of 1.66.
        const char* line;
        bool white;
        uint8_t ponder_option;
        // 1 is Never, 2 Sometimes and 3 Always. With the ponder option on, the mode shortens the
        // sudden-death divisor by 0, 4 or 6, so 43 becomes 37 for Always: 59500000 / 37 + 1000000
        // = 2608108.
        int32_t move_on_ponderhit;
        bool first_go;
        int32_t last_movestogo;
        int32_t depth;
        // With movestogo a ratio above 1 scales the share by its square: 33000 with 20 to go after
        // 60000 with 40 is 1625000 * 1.0924^2 = 1939305. In sudden death the divisor falls as the
        // increment grows relative to the clock: 50 without one, 45 for 100 ms on 10 s, 30 for 1 s
        // on 10 s. The increment is then added whole, so on a very short clock the soft limit can
        // exceed the hard one.
        int64_t soft;
        // With movestogo this is 6 times the soft limit, but at most halfway between an even share
        // and the whole clock: two moves on 9500000 give 7125000. Very short clocks stop 15 ms
        // early, which turns negative below 15 ms. A movetime loses 10 ms, so 5000 gives 4990000.
        int64_t hard;
        // Set when the side to move has no clock, even if a movetime still sets a hard limit.
        uint8_t no_time_limit;
        // Needs both the ponder word and the ponder option; the word alone leaves it 0.
        uint8_t pondering;
    };
    // Some figures show where rounding happens. With 30 moves to go and an increment, 6 * 5983333
    // is 35899998, but single precision holds only multiples of 4 at that size and gives 35900000.
    // A clock of 2^62 ms is cut to 2^40 ms: sudden death still subtracts the reserve exactly,
    // (1099511627776000 - 500000) / 50 = 21990232545520, while the movestogo row loses it to
    // rounding and yields a plain fortieth.
    const Case cases[] = {
        {"clock under half a second", nullptr, "go wtime 300 btime 300", true, 0, 2, 1, 0, 255,
         5000, 10000, 0, 0},
        {"under half a second, whatever the increment", nullptr, "go wtime 400 winc 2000", true, 0,
         2, 1, 0, 255, 5000, 10000, 0, 0},
        {"half a second to a second, small increment", nullptr, "go wtime 800 btime 800", true, 0,
         2, 1, 0, 255, 9000, 36000, 0, 0},
        {"half a second to a second, large increment", nullptr, "go wtime 800 winc 600", true, 0, 2,
         1, 0, 255, 624000, 360000, 0, 0},
        {"one to two seconds, small increment", nullptr, "go wtime 1500 winc 100", true, 0, 2, 1, 0,
         255, 145000, 135000, 0, 0},
        {"one to two seconds, large increment", nullptr, "go wtime 1500 winc 500", true, 0, 2, 1, 0,
         255, 545000, 675000, 0, 0},
        {"black to move reads black's clock", nullptr, "go wtime 1000 btime 10000 binc 100", false,
         0, 2, 1, 0, 255, 311111, 2375000, 0, 0},
        {"increment at least a twentieth", nullptr, "go wtime 10000 winc 1000", true, 0, 2, 1, 0,
         255, 1316666, 4750000, 0, 0},
        {"ponder Always adjusts by 6", nullptr, "go wtime 60000 btime 60000 winc 1000 binc 1000",
         true, 1, 3, 1, 0, 255, 2608108, 19833333, 0, 0},
        {"ponder Sometimes adjusts by 4", nullptr, "go wtime 60000 btime 60000 winc 1000 binc 1000",
         true, 1, 2, 1, 0, 255, 2525641, 19833333, 0, 0},
        {"ponder Never adjusts by 0", nullptr,
         "go ponder wtime 60000 btime 60000 winc 1000 binc 1000", true, 1, 1, 1, 0, 255, 2383720,
         19833333, 0, 1},
        {"ponder word while the option is off", nullptr,
         "go ponder wtime 60000 btime 60000 winc 1000 binc 1000", true, 0, 3, 1, 0, 255, 2383720,
         19833333, 0, 0},
        {"movestogo with increment", nullptr, "go wtime 120000 winc 2000 movestogo 30", true, 0, 2,
         1, 0, 255, 5983333, 35900000, 0, 0},
        {"time in hand: ratio above 1.2", "go wtime 60000 movestogo 40",
         "go wtime 50000 movestogo 20", true, 0, 2, 1, 0, 255, 6851910, 25987500, 0, 0},
        {"ratio between 1.0 and 1.2", "go wtime 60000 movestogo 40", "go wtime 33000 movestogo 20",
         true, 0, 2, 1, 0, 255, 1939305, 11635830, 0, 0},
        {"two moves to go", nullptr, "go wtime 10000 movestogo 2", true, 0, 2, 1, 0, 255, 4750000,
         7125000, 0, 0},
        {"one move to go", nullptr, "go btime 10000 movestogo 1", false, 0, 2, 1, 0, 255, 9500000,
         9500000, 0, 0},
        {"larger movestogo opens a new period", "go wtime 20000 movestogo 5",
         "go wtime 200000 movestogo 40", true, 0, 2, 1, 0, 255, 4987500, 29925000, 0, 0},
        {"movetime without a clock", nullptr, "go movetime 5000", true, 0, 2, 1, 0, 255, U, 4990000,
         1, 0},
        {"movetime with a clock has no effect", nullptr, "go wtime 60000 movetime 1000", true, 0, 2,
         1, 0, 255, 1190000, 11900000, 0, 0},
        {"movetime 10", nullptr, "go movetime 10", true, 0, 2, 1, 0, 255, U, 0, 1, 0},
        {"movetime 0", nullptr, "go movetime 0", true, 0, 2, 1, 0, 255, U, -9000, 1, 0},
        {"analysis: no clock", nullptr, "go infinite", true, 0, 2, 1, 0, 255, U, U, 1, 0},
        {"analysis: only the other side's clock", nullptr, "go btime 5000", true, 0, 2, 1, 0, 255,
         U, U, 1, 0},
        {"depth 0", nullptr, "go depth 0", true, 0, 2, 1, 0, 1, U, U, 1, 0},
        {"negative depth", nullptr, "go depth -3", true, 0, 2, 1, 0, 1, U, U, 1, 0},
        {"depth 7 and runs of blanks", nullptr, "gox   depth  7  ", true, 0, 2, 1, 0, 7, U, U, 1,
         0},
        {"a keyword given twice takes its last value", nullptr,
         "go depth 3 wtime 1000 depth 9 wtime 60000", true, 0, 2, 1, 0, 9, 1190000, 11900000, 0, 0},
        {"negative clocks read as 0", nullptr, "go wtime -5000 btime -5000 winc -100", true, 0, 2,
         1, 0, 255, 5000, -15000, 0, 0},
        // The hard limit stays 15 ms short of the clock.
        {"twenty-five milliseconds", nullptr, "go wtime 25 btime 25", true, 0, 2, 1, 0, 255, 5000,
         10000, 0, 0},
        {"twenty milliseconds", nullptr, "go wtime 20 btime 20", true, 0, 2, 1, 0, 255, 5000, 5000,
         0, 0},
        {"five milliseconds", nullptr, "go wtime 5 btime 5", true, 0, 2, 1, 0, 255, 5000, -10000, 0,
         0},
        {"one move to go, 41 ms", nullptr, "go wtime 41 btime 41 movestogo 1", true, 0, 2, 1, 0, 255,
         36900, 26000, 0, 0},
        {"one move to go, 150 ms", nullptr, "go wtime 150 btime 150 movestogo 1", true, 0, 2, 1, 0,
         255, 135000, 135000, 0, 0},
        {"a negative clock at the period start", "go wtime -5000 btime -5000 movestogo 40",
         "go wtime 60000 btime 60000 movestogo 30", true, 0, 2, 1, 0, 255, 1983333, 11899998, 0, 0},
        {"2^62 ms", nullptr, "go wtime 4611686018427387904 btime 4611686018427387904", true, 0, 2,
         1, 0, 255, 21990232545520, 219902325455200, 0, 0},
        {"2^62 ms with movestogo", nullptr, "go wtime 4611686018427387904 movestogo 40", true, 0, 2,
         1, 0, 255, 27487790694400, 164926744166400, 0, 0},
        {"absent clock at the period start", "go wtime 60000 movestogo 40",
         "go btime 60000 movestogo 30", false, 0, 2, 1, 0, 255, 1983333, 11899998, 0, 0},
        {"movestogo 0 is sudden death", nullptr, "go wtime 60000 movestogo 0", true, 0, 2, 1, 0,
         255, 1190000, 11900000, 0, 0},
        {"movestogo 256 reads 255", nullptr, "go wtime 60000 movestogo 256", true, 0, 2, 1, 0, 255,
         233333, 1399998, 0, 0},
        {"movestogo -5 reads 0", nullptr, "go wtime 60000 movestogo -5", true, 0, 2, 1, 0, 255,
         1190000, 11900000, 0, 0},
        {"no period opened: sudden death", nullptr, "go wtime 60000", true, 0, 2, 0, 0, 255,
         1190000, 11900000, 0, 0},
        {"no period opened: movestogo", nullptr, "go wtime 60000 movestogo 40", true, 0, 2, 0, 0,
         255, 1487500, 8925000, 0, 0},
        {"a period opened without movestogo", "go wtime 60000", "go wtime 50000 movestogo 30", true,
         0, 2, 1, 40, 255, 1650000, 9900000, 0, 0},
        {"keyword last on the line", nullptr, "go wtime 60000 depth", true, 0, 2, 1, 0, 255,
         1190000, 11900000, 0, 0},
        {"keyword before another keyword", nullptr, "go wtime btime 5000", false, 0, 2, 1, 0, 255,
         90000, 900000, 0, 0},
        {"keyword before a word without digits", nullptr, "go depth x movestogo - wtime 60000",
         true, 0, 2, 1, 0, 255, 1190000, 11900000, 0, 0},
    };
    for (const Case& c : cases) {
        // Every row starts from its own fresh state, so rows can be added or moved without
        // changing their neighbours.
        fresh_game(c.first_go, c.last_movestogo);
        control.ponder_option = c.ponder_option;
        control.move_on_ponderhit = c.move_on_ponderhit;
        // Must come before either line is parsed, because the parser picks the clock and increment
        // by the side to move.
        position.side_to_move = c.white;
        if (c.before) go_then_search(c.before);
        parse_go(c.line);
        // Names the row in the failures of the checks below, including the ones that do not print
        // the line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(control.depth_limit, c.depth) << c.line;
        EXPECT_EQ(control.soft_limit, c.soft) << c.line;
        EXPECT_EQ(control.hard_limit, c.hard) << c.line;
        EXPECT_EQ(control.no_time_limit, c.no_time_limit) << c.line;
        EXPECT_EQ(control.pondering, c.pondering) << c.line;
        // Without a time limit all three stop times must be unlimited, so that none of them can
        // end an analysis; a movetime acts through the hard limit alone.
        if (c.no_time_limit) {
            EXPECT_EQ(control.soft_stop_time, U);
            EXPECT_EQ(control.easy_stop_time, U);
            EXPECT_EQ(control.stable_stop_time, U);
        } else {
            EXPECT_EQ(control.soft_stop_time, c.soft);
        }
    }
}

TEST(TimeBudget, EveryGoResetsItsFlags) {
    fresh_game();
    position.side_to_move = 1;
    // Every field gets a value a bare "go" must not leave behind, including cpuload_pending, which
    // is the one flag that has to come back as 1.
    control.time_ratio = 3.0f;
    control.last_info_time = 123;
    control.time_extension_used = 1;
    control.cpuload_pending = 0;
    control.pondering = 1;
    control.depth_limit = 4;
    control.depth_given = 1;
    parse_go("go");
    EXPECT_EQ(control.time_ratio, 1.0f);
    EXPECT_EQ(control.last_info_time, 0);
    EXPECT_EQ(control.time_extension_used, 0);
    EXPECT_EQ(control.cpuload_pending, 1);
    EXPECT_EQ(control.pondering, 0);
    EXPECT_EQ(control.depth_limit, 255);
    EXPECT_EQ(control.depth_given, 0);
    EXPECT_EQ(control.hard_limit, U);
    EXPECT_EQ(control.soft_limit, U);
    EXPECT_EQ(control.no_time_limit, 1);
}

TEST(TimeBudget, AGivenDepthIsALimitWhateverItsValue) {
    fresh_game();
    const struct {
        const char* line;
        int32_t depth;
        // The depth limit alone cannot tell a requested 255 from no request, since both read 255;
        // this flag separates them. A depth word without a number counts as not given.
        uint8_t given;
    } cases[] = {
        {"go depth 254", 254, 1}, {"go depth 255", 255, 1}, {"go depth 300", 255, 1},
        {"go depth 99999999999999999999", 255, 1}, {"go depth 0", 1, 1}, {"go depth x", 255, 0},
        {"go infinite", 255, 0},
    };
    // The lines are parsed back to back without a reset, so "go depth x" also shows that the limit
    // of 1 from the line before it does not linger.
    for (const auto& c : cases) {
        parse_go(c.line);
        EXPECT_EQ(control.depth_limit, c.depth) << c.line;
        EXPECT_EQ(control.depth_given, c.given) << c.line;
    }
}

TEST(TimeBudget, SuddenDeathLeavesThePeriodAlone) {
    fresh_game();
    position.side_to_move = 0;
    go_then_search("go wtime 300000 btime 200000 movestogo 40");
    // Black's 200000 ms less the reserve, in microseconds.
    EXPECT_EQ(control.period_time_black, 199500000);
    go_then_search("go wtime 290000 btime 190000");
    // A line without movestogo must not touch the record of the period, or the next line with one
    // would be measured against the wrong start.
    EXPECT_EQ(control.last_movestogo, 40);
    EXPECT_EQ(control.period_movestogo, 40);
    EXPECT_EQ(control.period_time_black, 199500000);
    // Sudden death does not compare itself with the recorded period, so the ratio stays neutral.
    EXPECT_EQ(control.time_ratio, 1.0f);
}

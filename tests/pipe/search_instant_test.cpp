// The instant reply as a host sees it: after a deep search, a "go" with a
// clock on the position its best line reached answers without iterating,
// but only when the stored move stands alone; and never twice in a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/pipe/harness.h"
#include "tests/pipe/search_lines.h"
#include "tools/epd.h"

using namespace search_lines;

namespace {

const std::string CLOCK = " wtime 600000 btime 600000";

int depth_lines(const SearchOutput& out) {
    return int(std::count_if(out.lines.begin(), out.lines.end(), is_depth_line));
}

TEST(SearchInstant, OnlyAStoredMoveThatStandsAloneIsPlayedAtOnce) {
    // Black's only legal move takes the white queen on e7; white then takes
    // the black queen back, with one knight or with either of two.
    struct Case {
        const char* fen;
        std::vector<std::string> retakes;
        bool instant;
    };
    const Case cases[] = {
        {"3qk3/ppp1Qppp/8/5N2/8/8/PPP3PP/6K1 b - - 0 1", {"f5e7"}, true},
        {"3qk3/ppp1Qppp/8/3N1N2/8/8/PPP3PP/6K1 b - - 0 1", {"d5e7", "f5e7"}, false},
    };
    for (const Case& c : cases) {
        for (bool flip : {false, true}) {
            const std::string fen = flip ? flip_fen(c.fen) : c.fen;
            const std::string take = flip ? flip_move_text("d8e7") : "d8e7";
            EngineProcess engine;
            skip_banner(engine);
            engine.send("position fen " + fen);
            const SearchOutput first = go(engine, "go depth 10" + CLOCK);
            ASSERT_EQ(first.best, take) << fen;
            ASSERT_EQ(first.final_line.depth, 10) << fen;

            const std::string after = "position fen " + fen + " moves " + take;
            for (int round = 0; round < 2; ++round) {
                engine.send(after);
                const SearchOutput out = go(engine, "go depth 6" + CLOCK);
                const std::string where = after + (round ? ", right after an instant reply" : "");
                // The instant reply prints its final line and nothing before.
                const bool instant = round == 0 && c.instant;
                EXPECT_EQ(depth_lines(out) == 0, instant) << where;
                if (instant) {
                    EXPECT_EQ(out.lines.size(), 2u) << where;
                }
                std::vector<std::string> retakes = c.retakes;
                if (flip) std::transform(retakes.begin(), retakes.end(), retakes.begin(), flip_move_text);
                EXPECT_NE(std::find(retakes.begin(), retakes.end(), out.best), retakes.end())
                    << where << ": " << out.best;
                expect_legal_lines(board_after(fen, {take}), out, where);
                if (!c.instant) break;
            }
        }
    }
}

}  // namespace

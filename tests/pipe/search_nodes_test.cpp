// The node searches through the program: mates announced as mates, a
// perpetual check scored as a draw, the same lines from every run of the
// same search (and from both programs), and legal answers at several depths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/pipe/harness.h"
#include "tests/pipe/search_lines.h"
#include "tests/test_data.h"

using namespace search_lines;

namespace {

// The lines of a search without what depends on the clock: the periodic
// and currmove lines go, and the time, nps and cpuload figures of the
// variation lines.
std::vector<std::string> timeless(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (is_time_line(line) || is_currmove_line(line)) continue;
        std::vector<std::string> f = fields(line);
        std::string kept;
        for (size_t i = 0; i < f.size(); ++i) {
            if ((f[i] == "time" || f[i] == "nps" || f[i] == "cpuload") && i + 1 < f.size() && is_number(f[i + 1])) {
                ++i;
                continue;
            }
            kept += (kept.empty() ? "" : " ") + f[i];
        }
        out.push_back(kept);
    }
    return out;
}

TEST(SearchNodes, MatesAreAnnouncedAsMates) {
    struct Case {
        const char* fen;
        int mate_in, depth;
        const char* best;
    };
    // The smothered mate starts with a queen sacrifice that the scouts near
    // the horizon prune; only a deeper search proves it.
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 2, "a1a8"},
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 2, 3, nullptr},
        {"3r2k1/5Npp/8/8/2Q5/8/8/6K1 w - - 0 1", 3, 12, "f7h6"},
    };
    EngineProcess engine;
    skip_banner(engine);
    for (const Case& c : cases) {
        for (bool flip : {false, true}) {
            const std::string fen = flip ? flip_fen(c.fen) : c.fen;
            engine.send("ucinewgame");
            engine.send("position fen " + fen);
            const SearchOutput out = go(engine, "go depth " + std::to_string(c.depth));
            EXPECT_EQ(out.final_line.score, "mate " + std::to_string(c.mate_in)) << fen;
            if (c.best) {
                EXPECT_EQ(out.best, flip ? flip_move_text(c.best) : c.best) << fen;
            }
            expect_legal_lines(board_after(fen), out, fen);
            EXPECT_EQ(int(out.final_line.pv.size()), 2 * c.mate_in - 1) << "the variation runs to the mate: " << fen;
        }
    }
}

// Once the mate is found, every further iteration costs a few dozen nodes
// and as little time: deep searches of it answer at once.
TEST(SearchNodes, AMateFoundEarlyStaysCheapAtAnyDepth) {
    EngineProcess engine;
    skip_banner(engine);
    for (bool flip : {false, true}) {
        const std::string fen = flip ? flip_fen("6k1/5ppp/8/8/8/8/8/K2R4 w - - 0 1") : "6k1/5ppp/8/8/8/8/8/K2R4 w - - 0 1";
        engine.send("ucinewgame");
        engine.send("position fen " + fen);
        const SearchOutput out = go(engine, "go depth 90", 5000);
        EXPECT_EQ(out.final_line.score, "mate 1") << fen;
        EXPECT_EQ(out.best, flip ? "d8d1" : "d1d8") << fen;
    }
}

TEST(SearchNodes, PerpetualCheckIsADraw) {
    // White is mated unless it checks for ever: Qe8+ Kh7 Qh5+ Kg8 ...
    const std::string fen = "2n3k1/6p1/4p3/5p2/Q7/6p1/5q2/7K w - - 0 1";
    EngineProcess engine;
    skip_banner(engine);
    for (bool flip : {false, true}) {
        engine.send("ucinewgame");
        engine.send("position fen " + (flip ? flip_fen(fen) : fen));
        const SearchOutput out = go(engine, "go depth 5");
        EXPECT_EQ(out.final_line.score, "cp 0");
        EXPECT_EQ(out.best, flip ? "a5e1" : "a4e8");
    }
}

const char* const DETERMINISM_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1p1p/2n2np1/4p3/2P5/P1N2N2/1P1PPPPP/R1BQKB1R w KQkq - 0 5",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

std::vector<std::vector<std::string>> runs_of(EngineProcess& engine) {
    std::vector<std::vector<std::string>> runs;
    for (const char* fen : DETERMINISM_FENS) {
        engine.send("ucinewgame");
        engine.send(std::string("position fen ") + fen);
        runs.push_back(timeless(go(engine, "go depth 5").lines));
    }
    return runs;
}

TEST(SearchNodes, SameSearchSameLines) {
    EngineProcess engine;
    skip_banner(engine);
    const std::vector<std::vector<std::string>> first = runs_of(engine);
    const std::vector<std::vector<std::string>> second = runs_of(engine);
    EXPECT_EQ(first, second);

    // The other program of the same build, when there is one, prints the
    // same lines too.
    const std::string w32 = "-w32";
    const std::string self = pipe_config.program;
    const bool is_w32 = self.size() > w32.size() && self.compare(self.size() - w32.size(), w32.size(), w32) == 0;
    const std::string other = is_w32 ? self.substr(0, self.size() - w32.size()) : self + w32;
    if (access(other.c_str(), X_OK) != 0) return;
    pipe_config.program = other;
    std::vector<std::vector<std::string>> theirs;
    {
        EngineProcess twin;
        skip_banner(twin);
        theirs = runs_of(twin);
    }
    pipe_config.program = self;
    EXPECT_EQ(first, theirs) << "the x64 and w32 programs differ";
}

TEST(SearchNodes, AnswersAreLegalAtSeveralDepths) {
    std::vector<std::string> fens = test_fens("perft.epd", 100);
    for (const std::string& f : test_fens("openings.epd", 6)) fens.push_back(f);
    EngineProcess engine;
    skip_banner(engine);
    int answered = 0;
    for (const std::string& base : fens) {
        for (const std::string& fen : {base, flip_fen(base)}) {
            engine.send("position fen " + fen);
            engine.fence();
            const legal_oracle::Mailbox root = board_after(fen);
            const bool has_moves = !legal_oracle::legal_moves(root).empty();
            for (const char* go_line : {"go depth 1", "go depth 3", "go depth 4"}) {
                const SearchOutput out = go(engine, go_line, 60000);
                const std::string where = fen + " / " + go_line;
                EXPECT_EQ(out.best.empty(), !has_moves) << where;
                expect_legal_lines(root, out, where);
                if (testing::Test::HasFatalFailure()) return;
                answered += !out.best.empty();
            }
        }
    }
    EXPECT_GT(answered, 200);
}

}  // namespace

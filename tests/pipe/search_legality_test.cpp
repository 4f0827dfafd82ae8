// Every answer is legal: over the perft positions, some openings and
// positions with checks, promotions, en passant and castling, in both
// colours, the "bestmove", the "ponder" move and every printed variation are
// legal move by move according to the independent generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pipe/harness.h"
#include "tests/pipe/search_lines.h"
#include "tests/test_data.h"

using namespace search_lines;

namespace {

const char* const SPECIAL_POSITIONS[] = {
    // Checks: single, double, discovered, by a pawn, evasions by capture.
    "4k3/8/8/8/8/5n2/4r3/4K3 w - - 0 1",
    "4k3/8/8/1b6/8/8/8/R3K2r w Q - 0 1",
    "3k4/8/8/8/8/8/3r4/R2KR3 w - - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1",
    // Pinned pieces whose moves fit the position but leave the king attacked.
    "4k3/4r3/8/8/8/8/4R3/4K3 b - - 0 1",
    "4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1",
    // Promotions with captures and checks.
    "r1n1k3/1P6/8/8/8/8/1p6/R1N1K3 w - - 0 1",
    "2r1k3/3P4/8/8/8/8/3p4/2R1K3 b - - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/P6k/8/8/8/8/6Kp/8 w - - 0 1",
    // En passant, also when it would expose the king.
    "8/8/8/K2pP2q/8/8/8/7k w - d6 0 1",
    "8/8/8/2k5/3Pp3/8/8/4K2R b K d3 0 1",
    "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1",
    "8/8/3k4/3Pp3/8/8/8/4K3 w - e6 0 1",
    // Castling through, into and out of check.
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/6q1/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 0 1",
    // Few pieces, one or two legal moves.
    "k7/1Q6/8/8/8/8/8/6K1 b - - 0 1",
    "8/8/8/8/8/8/5k2/6QK b - - 0 1",
};

}  // namespace

TEST(SearchLegality, EveryAnswerOfACorpusIsLegal) {
    std::vector<std::string> fens = test_fens("perft.epd", 100);
    for (const std::string& f : test_fens("openings.epd", 12)) fens.push_back(f);
    for (const char* f : SPECIAL_POSITIONS) fens.push_back(f);
    ASSERT_GT(fens.size(), 60u);

    EngineProcess engine;
    skip_banner(engine);
    int answered = 0;
    for (const std::string& base : fens) {
        for (const std::string& fen : {base, flip_fen(base)}) {
            engine.send("position fen " + fen);
            engine.fence();  // error lines of unusual set-ups, if any
            const legal_oracle::Mailbox root = board_after(fen);
            const bool has_moves = !legal_oracle::legal_moves(root).empty();
            for (const char* go_line : {"go depth 2", "go wtime 100 btime 100"}) {
                const SearchOutput out = go(engine, go_line);
                const std::string where = fen + " / " + go_line;
                EXPECT_EQ(out.best.empty(), !has_moves) << where;
                expect_legal_lines(root, out, where);
                if (testing::Test::HasFatalFailure()) return;
                answered += !out.best.empty();
            }
        }
    }
    EXPECT_GT(answered, 100);
}

// Games played from a few openings by the engine against itself, each
// answer legal and applied with a "moves" list.
TEST(SearchLegality, SelfPlayMovesAreLegal) {
    EngineProcess engine;
    skip_banner(engine);
    for (const std::string& fen : test_fens("openings.epd", 3)) {
        engine.send("ucinewgame");
        std::vector<std::string> moves;
        legal_oracle::Mailbox board = board_after(fen);
        for (int ply = 0; ply < 16 && !legal_oracle::legal_moves(board).empty(); ++ply) {
            std::string position = "position fen " + fen;
            if (!moves.empty()) position += " moves";
            for (const std::string& m : moves) position += " " + m;
            engine.send(position);
            const SearchOutput out = go(engine, "go wtime 1000 btime 1000 winc 10 binc 10");
            expect_legal_lines(board, out, position);
            if (testing::Test::HasFatalFailure()) return;
            ASSERT_FALSE(out.best.empty()) << position;
            moves.push_back(out.best);
            board = legal_oracle::after(board, out.best);
        }
    }
}

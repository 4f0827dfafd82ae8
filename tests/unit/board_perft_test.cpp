// Perft counts of the reference positions at the depths that stay quick,
// each also with colours exchanged; deeper counts belong to tools/perft.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "board/attacks.h"
#include "board/perft.h"
#include "board_test_util.h"

using namespace board_test;

TEST(BoardPerft, ReferenceCountsBothWays) {
    const uint64_t max_leaves = LOOP_SCALE > 1 ? 100000 : 1000000;
    std::ifstream in(shared_data("perft.epd"));
    ASSERT_TRUE(in) << shared_data("perft.epd");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        const size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        const std::string fen = line.substr(0, semi);
        for (size_t at = line.find(";D", semi); at != std::string::npos; at = line.find(";D", at + 1)) {
            const int depth = std::atoi(line.c_str() + at + 2);
            const uint64_t expected = std::strtoull(line.c_str() + line.find(' ', at) + 1, nullptr, 10);
            if (expected > max_leaves) continue;
            for (const std::string& f : {fen, flip_fen(fen)}) {
                set_up(f);
                compute_attack_info();
                EXPECT_EQ(perft(depth), expected) << f << " depth " << depth;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 80);
}

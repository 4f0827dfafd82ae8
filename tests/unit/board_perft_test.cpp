// Perft counts of the reference positions at the depths that stay quick,
// each also with colours exchanged; deeper counts belong to tools/perft.
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/perft.h"
#include "board_test_util.h"

using namespace board_test;

TEST(BoardPerft, ReferenceCountsBothWays) {
    const uint64_t max_leaves = LOOP_SCALE > 1 ? 100000 : 1000000;
    int checked = 0;
    for_each_test_perft_count("perft.epd", max_leaves, [&](const std::string& fen, int depth, uint64_t expected) {
        for (const std::string& f : {fen, flip_fen(fen)}) {
            set_up(f);
            compute_attack_info();
            EXPECT_EQ(perft(depth), expected) << f << " depth " << depth;
            ++checked;
        }
    });
    EXPECT_GT(checked, 80);
}

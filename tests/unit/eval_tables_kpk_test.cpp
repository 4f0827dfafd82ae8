// King and pawn against king: the two bitbases from our retrograde analysis.
#include <gtest/gtest.h>

#include <cstdlib>

#include "eval/kpk.h"

namespace {

class Kpk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_kpk_bitbases(); }
};

int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

int king_distance(int a, int b) {
    return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
}

bool bit(const uint8_t* table, int wk, int bk, int p) {
    return (table[kpk_index(wk, bk, p)] >> file_of(p)) & 1;
}

// Every placement with the pawn on ranks 2 to 7, sorted into the legal ones
// (for each side to move) and counted with the won ones; won bits never
// stand on a placement that cannot occur.
TEST_F(Kpk, CountsOfWonPlacements) {
    int legal_white = 0, legal_black = 0, won_white = 0, won_black = 0;
    for (int p = 8; p < 56; ++p)
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk) {
                const bool white_wins = bit(kpk_bitbase_pawn_side_to_move, wk, bk, p);
                const bool black_wins = bit(kpk_bitbase_defender_to_move, wk, bk, p);
                const bool placed = wk != p && bk != p && king_distance(wk, bk) > 1;
                const bool checked = rank_of(bk) == rank_of(p) + 1 &&
                                     std::abs(file_of(bk) - file_of(p)) == 1;
                if (placed) {
                    ++legal_black;
                    won_black += black_wins;
                } else {
                    ASSERT_FALSE(black_wins) << wk << " " << bk << " " << p;
                }
                if (placed && !checked) {
                    ++legal_white;
                    won_white += white_wins;
                } else {
                    ASSERT_FALSE(white_wins) << wk << " " << bk << " " << p;
                }
            }
    EXPECT_EQ(legal_white, 163328);
    EXPECT_EQ(won_white, 124960);
    EXPECT_EQ(legal_black, 168024);
    EXPECT_EQ(won_black, 97604);
}

TEST_F(Kpk, KnownPositions) {
    struct Case {
        const char *white_king, *pawn, *black_king;
        bool won_white_to_move, won_black_to_move;
    };
    const Case cases[] = {
        {"e6", "e7", "e8", true, false},   // black to move is stalemated
        {"e5", "e4", "e7", false, true},   // the opposition decides
        {"a6", "a7", "a8", false, false},  // rook pawn, defending king in the corner
        {"d6", "d5", "d8", true, true},    // king on the sixth in front of its pawn
        {"a1", "h2", "a8", true, true},    // the black king is outside the pawn's square
        {"a1", "h2", "f4", false, false},  // and inside it
    };
    for (const Case& c : cases) {
        const int wk = sq(c.white_king), p = sq(c.pawn), bk = sq(c.black_king);
        EXPECT_EQ(kpk_probe_pawn_side_to_move(wk, bk, p), c.won_white_to_move) << c.pawn;
        EXPECT_EQ(kpk_probe_defender_to_move(wk, bk, p), c.won_black_to_move) << c.pawn;
    }
    // White king a4, pawn b7, black king a6, white to move: b8=Q stalemates,
    // b8=R wins.
    EXPECT_TRUE(kpk_probe_pawn_side_to_move(sq("a4"), sq("a6"), sq("b7")));
}

TEST_F(Kpk, BlackPawnIsProbedThroughTheTurnedBoard) {
    // Black king d3, black pawn d2, white king d1, black to move: the turned
    // board is white king e6, pawn e7, black king e8 with white to move.
    const int pawn_side_king = kpk_mirror(sq("d3"));
    const int other_king = kpk_mirror(sq("d1"));
    const int pawn = kpk_mirror(sq("d2"));
    EXPECT_EQ(pawn_side_king, sq("e6"));
    EXPECT_EQ(other_king, sq("e8"));
    EXPECT_EQ(pawn, sq("e7"));
    EXPECT_TRUE(kpk_probe_pawn_side_to_move(pawn_side_king, other_king, pawn));
    EXPECT_FALSE(kpk_probe_defender_to_move(pawn_side_king, other_king, pawn));
}

TEST_F(Kpk, CoincidingAndAdjacentKingsAndFileSymmetry) {
    for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
            for (int rank = 0; rank < 6; ++rank) {
                const int i = 384 * wk + 6 * bk + rank;
                if (king_distance(wk, bk) <= 1) {
                    ASSERT_EQ(kpk_bitbase_pawn_side_to_move[i], 0) << wk << " " << bk;
                    ASSERT_EQ(kpk_bitbase_defender_to_move[i], 0) << wk << " " << bk;
                }
                // The ending does not care which way the files run.
                for (int f = 0; f < 8; ++f) {
                    const int p = (rank + 1) * 8 + f;
                    ASSERT_EQ(kpk_probe_pawn_side_to_move(wk, bk, p),
                              kpk_probe_pawn_side_to_move(wk ^ 7, bk ^ 7, p ^ 7));
                    ASSERT_EQ(kpk_probe_defender_to_move(wk, bk, p),
                              kpk_probe_defender_to_move(wk ^ 7, bk ^ 7, p ^ 7));
                }
            }
}

// A pawn on the first or last rank has no entry: the probe reads as not won
// and never indexes outside the tables.
TEST_F(Kpk, PawnOffTheTableRanksReadsNotWon) {
    for (int f = 0; f < 8; ++f) {
        EXPECT_FALSE(kpk_probe_pawn_side_to_move(sq("a1"), sq("h8"), 56 + f));
        EXPECT_FALSE(kpk_probe_pawn_side_to_move(sq("h8"), sq("a1"), f));
        EXPECT_FALSE(kpk_probe_defender_to_move(63, 63, 56 + f));
        EXPECT_FALSE(kpk_probe_defender_to_move(63, 0, f));
    }
}

}  // namespace

// The margins and reduced depths of the deep scouts against worked tables.
#include <gtest/gtest.h>

#include "search/scout_rules.h"

namespace {

// Checks the margins and reduced depths by calling the rule functions with plain depths, move
// counts and scout kinds, so no position is set up. The margin rows pin exact values at sampled
// depths, while the reduction tests sweep whole ranges of counts or depths to catch a band edge
// that moves by one. A change to a formula needs new figures in these tables.
TEST(SearchScoutRules, MarginsByDepth) {
    struct Row {
        int depth, cut_late, all_late, exclude_late, futility, cut_captures, all_captures, no_pawns;
    };
    // The late-move and futility columns double with each ply: cut is 2^(depth - 6), all 5 times
    // that, exclude 6 times and futility twice, so depth 10 gives 16, 80, 96 and 32. The last
    // three columns grow by 48 a ply: at depth 10 they are 48 * 5, 48 * 6 and 48 * 8.
    const Row rows[] = {
        {8, 4, 20, 24, 8, 144, 192, 288},
        {10, 16, 80, 96, 32, 240, 288, 384},
        {12, 64, 320, 384, 128, 336, 384, 480},
        {14, 256, 1280, 1536, 512, 432, 480, 576},
        {19, 8192, 40960, 49152, 16384, 672, 720, 816},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(late_move_margin(ScoutKind::CUT, r.depth), r.cut_late) << r.depth;
        EXPECT_EQ(late_move_margin(ScoutKind::ALL, r.depth), r.all_late) << r.depth;
        EXPECT_EQ(late_move_margin(ScoutKind::EXCLUDE, r.depth), r.exclude_late) << r.depth;
        EXPECT_EQ(futility_margin(r.depth), r.futility) << r.depth;
        EXPECT_EQ(captures_only_margin(ScoutKind::CUT, r.depth), r.cut_captures) << r.depth;
        EXPECT_EQ(captures_only_margin(ScoutKind::ALL, r.depth), r.all_captures) << r.depth;
        // Exclude scouts share the all column here, unlike their late-move margin.
        EXPECT_EQ(captures_only_margin(ScoutKind::EXCLUDE, r.depth), r.all_captures) << r.depth;
        EXPECT_EQ(no_pawn_targets_margin(r.depth), r.no_pawns) << r.depth;
    }
}

TEST(SearchScoutRules, LateMoveReductions) {
    // (first count, last count, plies taken off): the cut node's reduced
    // depth, and the all node's without extension.
    struct Band {
        int first, last, off;
    };
    // The plies taken off are 6 + floor(log2(count + 4)): count 11 gives 6 + 3 = 9 and count 12
    // gives 6 + 4 = 10.
    const Band cut[] = {{0, 3, 8}, {4, 11, 9}, {12, 27, 10}, {28, 59, 11}};
    // Here it is 2 + floor(log2(count + 1)), so count 6 takes off 4 and count 7 takes off 5.
    const Band all[] = {{3, 6, 4}, {7, 14, 5}, {15, 30, 6}, {31, 62, 7}};
    // Depth 8 with a late count goes below zero, as 8 - 11 = -3 at count 28; the functions must
    // return that value unclamped.
    for (int depth : {8, 13, 40}) {
        for (const Band& b : cut)
            for (int count = b.first; count <= b.last; ++count)
                EXPECT_EQ(cut_reduced_depth(depth, count), depth - b.off) << depth << " " << count;
        for (const Band& b : all)
            for (int count = b.first; count <= b.last; ++count) {
                EXPECT_EQ(all_reduced_depth(depth, 0, count), depth - b.off) << depth << " " << count;
                EXPECT_EQ(all_reduced_depth(depth, 1, count), depth - b.off + 1) << "the extension is kept";
            }
    }
}

TEST(SearchScoutRules, InCheckReductions) {
    // The cut node's extra reduction by depth: floor(log2(depth - 7)) from 9.
    struct Band {
        int first, last, r;
    };
    // Depth 7 needs its own answer of 0, since depth - 7 is then zero and has no logarithm.
    const Band bands[] = {{7, 8, 0},     {9, 10, 1},    {11, 14, 2},   {15, 22, 3},
                          {23, 38, 4},   {39, 70, 5},   {71, 134, 6},  {135, 262, 7}};
    for (const Band& b : bands)
        for (int depth = b.first; depth <= b.last; ++depth)
            EXPECT_EQ(in_check_reduced_depth(ScoutKind::CUT, depth, 2, true), depth - 4 - b.r) << depth;

    struct Row {
        ScoutKind kind;
        int depth, count;
        bool rich;
        int reduced;
    };
    // At depth 20 the cut rows include the extra reduction of 3, the all rows do not. The move
    // with count 1 is reduced one ply less than later ones, and a false rich flag costs one ply
    // more: cut, count 2, not rich is 20 - 4 - 3 - 1 = 12.
    const Row rows[] = {
        // Depth 20: the second and third moves of each kind.
        {ScoutKind::CUT, 20, 1, false, 13}, {ScoutKind::CUT, 20, 2, false, 12},
        {ScoutKind::CUT, 20, 1, true, 14},  {ScoutKind::CUT, 20, 5, true, 13},
        {ScoutKind::ALL, 20, 1, false, 17}, {ScoutKind::ALL, 20, 2, false, 16},
        {ScoutKind::ALL, 20, 1, true, 18},  {ScoutKind::ALL, 20, 9, true, 17},
        {ScoutKind::EXCLUDE, 12, 1, false, 9}, {ScoutKind::EXCLUDE, 12, 3, false, 8},
        // The shallowest in-check scouts still reduce to a low-depth node.
        {ScoutKind::CUT, 7, 2, false, 2},   {ScoutKind::ALL, 7, 2, false, 3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(in_check_reduced_depth(r.kind, r.depth, r.count, r.rich), r.reduced)
            << int(r.kind) << " " << r.depth << " " << r.count << " " << r.rich;
}

}  // namespace

// The nodes next to the horizon, called directly on small positions: the
// quiescence search and its in-check twin, the low-depth node and its
// in-check twin. Bounds are chosen relative to the engine's own evaluation of
// each position; which moves a node tried shows through children that answer
// from the table (see plant_children). Every case runs in both colours, and
// every call must leave the position, keys and records as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "search_horizon_util.h"

using namespace horizon;

namespace {

constexpr int32_t TRIED = INT_MIN;     // expected: the target scored PLANTED
constexpr int32_t SEARCHED = INT_MAX;  // expected: the node made moves

// A fail high of a planted target stores it with its move; a fail low stores
// the floor as an upper bound. Either way at the node's stored depth.
void expect_stored(int32_t result, int32_t value, Move target, int stored_depth) {
    const TTEntry* e = entry_of(current_ply->key);
    ASSERT_NE(e, nullptr) << "the node stores its bound";
    if (result >= value) {
        EXPECT_EQ(e->depth_lower, stored_depth);
        EXPECT_EQ(e->value_lower, result);
        EXPECT_EQ(e->move, target);
    } else {
        EXPECT_EQ(e->depth_upper, stored_depth);
        EXPECT_EQ(e->value_upper, result);
        EXPECT_EQ(e->depth_lower, 0);
    }
}

// ---- Entry tests: draws, clamps and the hopeless node ----------------------

TEST(SearchHorizon, EntryTestsInTheirOrder) {
    struct Case {
        Node node;
        const char* fen;
        const char* moves;
        int depth;
        int32_t value;
        bool value_from_eval;  // value and result are offsets from the evaluation
        int32_t result;
        bool result_from_eval;
    };
    const char* rook_100 = "4k3/8/8/8/8/8/8/R3K3 w - - 100 80";
    const char* rook_99 = "4k3/8/8/8/8/8/8/R3K3 w - - 99 80";
    const char* rook = "4k3/8/8/8/8/8/8/R3K3 w - - 10 1";
    const char* rook_back = "a1a2 e8d8 a2a1 d8e8";
    const char* checked_100 = "4k3/8/8/8/8/8/8/r3K3 w - - 100 80";
    const char* checker = "r3k3/8/8/8/8/8/8/4K3 b - - 10 1";
    const char* checked_again = "a8a1 e1e2 a1a8 e2e1 a8a1";
    const Node Q = Node::QUIESCENCE, QC = Node::QUIESCENCE_IN_CHECK, L = Node::LOW_DEPTH,
               LC = Node::LOW_DEPTH_IN_CHECK;
    const Case cases[] = {
        // The quiescence searches and the in-check low-depth node answer the
        // draw before the clamp.
        {Q, rook_100, "", 0, 30000, false, 0, false},
        {Q, rook_99, "", 0, 30000, false, 29999, false},
        {Q, rook, rook_back, 0, -30000, false, 0, false},
        {Q, rook, "a1a2 e8d8 a2a1", 0, -30000, false, -29999, false},
        {QC, checked_100, "", 0, 30000, false, 0, false},
        {QC, checker, checked_again, 0, -30000, false, 0, false},
        {QC, checker, "a8a1", 0, -30000, false, -29999, false},
        {LC, checked_100, "", 2, 30000, false, 0, false},
        {LC, checked_100, "", 0, -30000, false, 0, false},
        {LC, checker, checked_again, 3, -30000, false, 0, false},
        {LC, checker, "a8a1", 3, -30000, false, -29999, false},
        // The low-depth node clamps first, then gives up a hopeless bound
        // before it looks for a draw.
        {L, rook_100, "", 3, 30000, false, 29999, false},
        {L, rook_100, "", 3, 1126, true, 1125, true},
        {L, rook_100, "", 3, 1125, true, 0, false},
        {L, rook, rook_back, 5, 1126, true, 1125, true},
        {L, rook, rook_back, 5, 1125, true, 0, false},
    };
    for (const Case& c : cases) {
        in_both_colours(c.fen, c.moves, [&](MoveReader) {
            const int32_t eval = current_ply->eval;
            const int32_t value = c.value + (c.value_from_eval ? eval : 0);
            best_move_slot() = 77;
            const int32_t r = run_node(c.node, value, c.depth);
            EXPECT_EQ(r, c.result + (c.result_from_eval ? eval : 0)) << "value " << value;
            EXPECT_EQ(total_nodes(), 0u);
            EXPECT_EQ(entry_of(current_ply->key), nullptr) << "nothing stored";
            if (c.node == L && value >= -29999 && value <= 29999) {
                EXPECT_EQ(best_move_slot(), 0) << "cleared after the clamp";
            }
        });
    }
}

// ---- Quiescence -------------------------------------------------------------

TEST(SearchHorizon, QuiescenceStandPatAndTable) {
    struct Case {
        int stored;  // 0 nothing, 1 a lower bound, 2 an upper bound, both at depth 1
        int32_t bound, value, result;  // offsets from the evaluation
    };
    const Case cases[] = {
        {0, 0, 5, 5},       // the stand pat reaches the bound
        {1, 50, 40, 50},    // a quiescence lower bound answers
        {1, 50, 51, SEARCHED},  // ... only when it reaches the value
        {2, -50, -40, -50}, // an upper bound answers before the stand pat
    };
    for (const Case& c : cases) {
        in_both_colours("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "", [&](MoveReader) {
            const int32_t eval = current_ply->eval;
            if (c.stored == 1) tt_store_lower(current_ply->key, 0, 1, eval + c.bound);
            if (c.stored == 2) tt_store_upper(current_ply->key, 1, eval + c.bound);
            const int32_t r = run_node(Node::QUIESCENCE, eval + c.value, 0);
            if (c.result == SEARCHED) {
                EXPECT_GT(total_nodes(), 0u);
                return;
            }
            EXPECT_EQ(r, eval + c.result) << "value eval + " << c.value;
            EXPECT_EQ(total_nodes(), 0u);
            if (c.stored == 0) {
                EXPECT_EQ(entry_of(current_ply->key), nullptr) << "a stand pat stores nothing";
            }
        });
    }
}

// Which captures and checks the quiescence search tries, by how far the value
// lies above the evaluation; an untried target leaves the floor.
TEST(SearchHorizon, QuiescenceTargetsAndChecks) {
    struct Case {
        const char* fen;
        const char* target;
        int qdepth;
        int32_t offset;  // value = eval + offset
        int32_t result;  // TRIED, or the floor as an offset from eval
    };
    const char* pawn = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    const char* knight = "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1";
    const char* rook = "4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1";
    const char* queen = "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
    const char* check = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    const Case cases[] = {
        {pawn, "e4d5", 0, 165, TRIED},
        // Pawns leave the targets; the pawn the side attacks still lifts the
        // floor by what taking it would be worth.
        {pawn, "e4d5", 0, 166, 165},
        {knight, "e4d5", 0, 505, TRIED},
        {knight, "e4d5", 0, 506, 5},
        {rook, "e4d5", 0, 805, TRIED},
        {rook, "e4d5", 0, 806, 5},
        {queen, "e4d5", 0, 5000, TRIED},
        {queen, "e4d5", -7, 5000, TRIED},
        // Quiet checks in the first two levels, near enough to the value.
        {check, "a1a8", 0, 292, TRIED},
        {check, "a1a8", 0, 293, 5},
        {check, "a1a8", -1, 196, TRIED},
        {check, "a1a8", -1, 197, 5},
        {check, "a1a8", -2, 6, 5},
        {check, "a1a8", -9, 6, 5},
    };
    for (const Case& c : cases) {
        in_both_colours(c.fen, "", [&](MoveReader read) {
            SCOPED_TRACE(std::string(c.target) + " qdepth " + std::to_string(c.qdepth) + " value eval + " +
                         std::to_string(c.offset));
            const int32_t eval = current_ply->eval;
            const Move target = read(c.target);
            plant_children(target);
            const int32_t value = eval + c.offset;
            const int32_t r = run_node(Node::QUIESCENCE, value, c.qdepth);
            EXPECT_EQ(r, c.result == TRIED ? PLANTED : eval + c.result);
            expect_stored(r, value, target, 1);
        });
    }
}

// ---- Quiescence in check ----------------------------------------------------

TEST(SearchHorizon, QuiescenceInCheckMasks) {
    struct Case {
        const char* fen;
        const char* target;
        int32_t offset;
        int32_t result;
    };
    // A king alone against a checker: no gain pruning, and each position has
    // one kind of capture to answer with.
    const char* quiet_only = "7k/8/8/8/4K3/8/8/4r3 w - - 0 1";
    const char* pawn = "7k/8/8/3p4/4K3/8/8/8 w - - 0 1";
    const char* knight = "7k/8/8/8/3nK3/8/8/4r3 w - - 0 1";
    const char* rook = "7k/8/8/8/8/8/3K4/3r4 w - - 0 1";
    const char* queen = "7k/8/8/8/8/8/3K4/3q4 w - - 0 1";
    const Case cases[] = {
        {quiet_only, "e4d4", 10, TRIED},
        {quiet_only, "e4d4", 11, 10},  // only captures, none to make
        {quiet_only, "e4d4", 211, 210},
        {quiet_only, "e4d4", 711, 210},
        {pawn, "e4d5", 210, TRIED},
        {pawn, "e4d5", 211, 210},
        {knight, "e4d4", 710, TRIED},
        {knight, "e4d4", 711, 210},
        {rook, "d2d1", 5000, TRIED},
        {queen, "d2d1", 5000, TRIED},
    };
    for (const Case& c : cases) {
        in_both_colours(c.fen, "", [&](MoveReader read) {
            SCOPED_TRACE(std::string(c.target) + " value eval + " + std::to_string(c.offset));
            const int32_t eval = current_ply->eval;
            const Move target = read(c.target);
            plant_children(target);
            const int32_t value = eval + c.offset;
            const int32_t r = run_node(Node::QUIESCENCE_IN_CHECK, value, 0);
            EXPECT_EQ(r, c.result == TRIED ? PLANTED : eval + c.result);
            expect_stored(r, value, target, 1);
        });
    }
}

// A forced reply costs no quiescence level: the reply's child still tries
// its quiet checks one level lower only when there was a choice.
TEST(SearchHorizon, QuiescenceInCheckSingleEvasionKeepsTheLevel) {
    struct Case {
        const char* fen;
        size_t evasions;
        int qdepth;
        bool checks_after;
    };
    // Kh2 is forced in the first, Kg2 and Kh2 both possible in the second;
    // after each, black has quiet checks and nothing to capture.
    const char* forced = "k7/8/8/8/8/7P/3n2P1/r6K w - - 0 1";
    const char* choice = "k7/8/8/8/8/8/3n4/r6K w - - 0 1";
    const Case cases[] = {
        {forced, 1, -1, true},
        {forced, 1, -2, false},
        {choice, 2, 0, true},
        {choice, 2, -1, false},
    };
    for (const Case& c : cases) {
        in_both_colours(c.fen, "", [&](MoveReader) {
            SCOPED_TRACE("qdepth " + std::to_string(c.qdepth));
            MoveListEntry list[MOVE_LIST_SIZE];
            MoveListEntry* const last = gen_all_moves(list, list + MOVE_LIST_SIZE);
            ASSERT_EQ(size_t(last - list), c.evasions);
            // A value each reply's child neither reaches by standing pat nor
            // lies too far below for its checks.
            int32_t lo = INT32_MAX, hi = INT32_MIN;
            for (MoveListEntry* e = list; e < last; ++e) {
                const Move m = Move(*e & ENTRY_MOVE_MASK);
                play(m);
                lo = std::min(lo, current_ply->eval);
                hi = std::max(hi, current_ply->eval);
                unmake_last_move(m);
            }
            const int32_t child_value = hi + 60;
            ASSERT_LE(child_value, lo + 196 - 40) << "the replies' evaluations lie close together";
            const int32_t value = 1 - child_value;
            ASSERT_LE(value, current_ply->eval + 10) << "all evasions are searched";
            run_node(Node::QUIESCENCE_IN_CHECK, value, c.qdepth);
            EXPECT_GT(own_makes(), 0u);
            if (c.checks_after) {
                EXPECT_GT(enemy_makes(), 0u);
            } else {
                EXPECT_EQ(enemy_makes(), 0u);
            }
        });
    }
}

// ---- Mates and what pruning proves, in both in-check nodes -----------------

TEST(SearchHorizon, InCheckMatesAndPrunedEvasions) {
    struct Case {
        Node node;
        const char* fen;
        const char* played;  // made before the call: the node runs at height 1
        int depth;
        int32_t value;
        bool value_from_eval;
        int32_t result;  // SEARCHED: the evasion was made, not skipped
        bool result_from_eval;
        int stored_depth;
    };
    const Node QC = Node::QUIESCENCE_IN_CHECK, LC = Node::LOW_DEPTH_IN_CHECK;
    // Black is mated after Qb7.
    const char* mate = "k7/8/1K6/8/8/8/1Q6/8 w - - 0 1";
    // Only Nf1 meets the check, and the rook takes it for nothing.
    const char* interpose = "6k1/8/8/8/8/4N3/6PP/4r2K w - - 0 1";
    // Only king moves, and a rook to make gain pruning apply (a lone minor
    // does not count as a piece here).
    const char* king_moves = "R7/7k/8/8/4K3/8/8/4r3 w - - 0 1";
    const Case cases[] = {
        {QC, mate, "b2b7", 0, 0, true, 1 - MATE_SCORE, false, 1},
        {QC, mate, "b2b7", -3, 10, true, 1 - MATE_SCORE, false, 1},
        {QC, mate, "b2b7", 0, 11, true, 10, true, 1},  // captures only: proves nothing
        {LC, mate, "b2b7", 0, 0, true, 1 - MATE_SCORE, false, 1},
        {LC, mate, "b2b7", 2, 100, true, 1 - MATE_SCORE, false, 2},
        {LC, mate, "b2b7", -2, -24000, false, 1 - MATE_SCORE, false, 1},
        // Skipped evasions are no mate: value - 1 instead, while the value
        // lies above the mate range; inside it nothing is skipped.
        {QC, interpose, "", 0, -24999, false, -25000, false, 1},
        {QC, interpose, "", 0, 10, true, 9, true, 1},
        {QC, interpose, "", 0, -25000, false, SEARCHED, false, 1},
        {LC, interpose, "", 2, -24999, false, -25000, false, 2},
        {LC, interpose, "", 0, 300, false, 299, false, 1},
        {LC, interpose, "", 2, -25000, false, SEARCHED, false, 2},
        // Gain pruning of quiet evasions: eval + gain (0 here) < value + 25.
        {QC, king_moves, "", 0, -24, true, -25, true, 1},
        {QC, king_moves, "", 0, -25, true, SEARCHED, false, 1},
        {QC, king_moves, "", 0, -25000, false, SEARCHED, false, 1},
    };
    for (const Case& c : cases) {
        in_both_colours(c.fen, "", [&](MoveReader read) {
            SCOPED_TRACE(std::string(c.played) + " depth " + std::to_string(c.depth) + " value " +
                         std::to_string(c.value));
            if (*c.played) play(read(c.played));
            const int32_t eval = current_ply->eval;
            const int32_t value = c.value + (c.value_from_eval ? eval : 0);
            const int32_t r = run_node(c.node, value, c.depth);
            if (c.result == SEARCHED) {
                EXPECT_GT(own_makes(), 0u) << "nothing skipped";
                return;
            }
            EXPECT_EQ(r, c.result + (c.result_from_eval ? eval : 0));
            // The mated king's moves are made and found illegal; skipped
            // evasions are never made.
            if (!*c.played) {
                EXPECT_EQ(own_makes(), 0u);
            }
            const TTEntry* e = entry_of(current_ply->key);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->flags, TT_UPPER_VALID);
            EXPECT_EQ(e->depth_upper, c.stored_depth);
            EXPECT_EQ(e->value_upper, r);
        });
    }
}

// A pinned knight's moves are made, found illegal and taken back, in every
// node; the checks after the call see that the position came back whole.
TEST(SearchHorizon, IllegalMovesAreTakenBack) {
    struct Case {
        Node node;
        const char* fen;
        const char* pinned;
        int depth;
        int32_t value;
        bool value_from_eval;
        int32_t result;  // SEARCHED: any
        int makes;       // moves made by the node's side; -1: at least one
    };
    // The rook pins the knight; Nxd4 is illegal.
    const char* capture = "4r1k1/8/8/8/3p4/8/4N3/4K3 w - - 0 1";
    // Mate: the bishop checks and only the knight pinned on the first rank
    // could interpose (Nf3, Ng2); inside the mate range the exchange test
    // skips neither, so both are made before the mate is seen.
    const char* mate = "bk4r1/8/8/8/8/8/7P/r3N2K w - - 0 1";
    const Case cases[] = {
        {Node::QUIESCENCE, capture, "e2d4", 0, 6, true, SEARCHED, -1},
        {Node::LOW_DEPTH, capture, "e2d4", 2, 0, true, SEARCHED, -1},
        {Node::LOW_DEPTH, capture, "e2d4", 5, 0, true, SEARCHED, -1},
        {Node::QUIESCENCE_IN_CHECK, mate, "e1f3", 0, -25000, false, -MATE_SCORE, 2},
        {Node::LOW_DEPTH_IN_CHECK, mate, "e1g2", 2, -25000, false, -MATE_SCORE, 2},
    };
    for (const Case& c : cases) {
        in_both_colours(c.fen, "", [&](MoveReader read) {
            SCOPED_TRACE("depth " + std::to_string(c.depth) + " value " + std::to_string(c.value));
            ASSERT_FALSE(make_if_legal(read(c.pinned)));
            const int32_t value = c.value + (c.value_from_eval ? current_ply->eval : 0);
            const int32_t r = run_node(c.node, value, c.depth);
            if (c.result != SEARCHED) {
                EXPECT_EQ(r, c.result);
            }
            if (c.makes < 0) {
                EXPECT_GE(own_makes(), 1u);
            } else {
                EXPECT_EQ(own_makes(), uint64_t(c.makes));
            }
        });
    }
}

// ---- Low-depth nodes ---------------------------------------------------------

TEST(SearchHorizon, LowDepthStaticCutoff) {
    for (int depth = 2; depth <= 7; ++depth) {
        for (int32_t above : {0, 1}) {
            in_both_colours("4k3/8/8/8/8/8/8/4K2R w - - 0 1", "", [&](MoveReader) {
                const int32_t eval = current_ply->eval;
                const int32_t value = eval - 10 * depth - 70 + above;
                const int32_t r = run_node(Node::LOW_DEPTH, value, depth);
                if (above) {
                    EXPECT_GT(total_nodes(), 0u) << "depth " << depth;
                } else {
                    EXPECT_EQ(r, eval) << "depth " << depth;
                    EXPECT_EQ(total_nodes(), 0u);
                    EXPECT_EQ(entry_of(current_ply->key), nullptr);
                }
            });
        }
    }
}

// The mode and the capture targets the node chooses by how far the value lies
// above the evaluation, seen through the one move that is planted to win.
TEST(SearchHorizon, LowDepthModes) {
    struct Case {
        const char* fen;
        const char* target;
        int depth;
        int32_t offset;
        int gain;        // the target's gain_table cell
        int32_t result;  // TRIED, or the floor as an offset from eval
    };
    // Rh2 is a quiet move, put first among the quiet moves by its history;
    // Rh8 is the only check.
    const char* quiet = "4k3/8/8/8/8/8/8/4K2R w - - 0 1";
    const char* pawn = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    const char* knight = "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1";
    const char* rook = "4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1";
    const char* queen = "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
    const Case cases[] = {
        // Depth 2: gain mode up to eval + 66 (threshold 66 + 8 + 5), then
        // captures only, which never tries a quiet move.
        {quiet, "h1h2", 2, 66, 79, TRIED},
        {quiet, "h1h2", 2, 66, 78, 0},
        {quiet, "h1h2", 2, 67, 1000, 0},
        {pawn, "e4d5", 2, 67, 0, TRIED},
        {pawn, "e4d5", 2, 138, 0, TRIED},
        {pawn, "e4d5", 2, 139, 0, 125},  // pawns leave; the attacked pawn lifts the floor
        {knight, "e4d5", 2, 463, 0, TRIED},
        {knight, "e4d5", 2, 464, 0, 300},
        {knight, "e4d5", 4, 1000, 0, TRIED},  // minors leave only at depth 3 or less
        {rook, "e4d5", 2, 663, 0, TRIED},
        {rook, "e4d5", 2, 664, 0, 500},
        {queen, "e4d5", 3, 1100, 0, TRIED},
        // Depth 3: gain mode from eval + 13 with threshold 30; eval + 12 runs
        // the full sequence.
        {quiet, "h1h2", 3, 13, 30, TRIED},
        {quiet, "h1h2", 3, 13, 29, 0},
        {quiet, "h1h2", 3, 12, 0, TRIED},
        // Depth 4 has no gain mode.
        {quiet, "h1h2", 4, 20, 0, TRIED},
        {quiet, "h1h2", 4, 82, 0, TRIED},
        {quiet, "h1h2", 4, 83, 0, 0},
    };
    for (const Case& c : cases) {
        in_both_colours(c.fen, "", [&](MoveReader read) {
            SCOPED_TRACE(std::string(c.target) + " depth " + std::to_string(c.depth) + " value eval + " +
                         std::to_string(c.offset) + " gain " + std::to_string(c.gain));
            const int32_t eval = current_ply->eval;
            const Move target = read(c.target);
            const PieceCode piece = position.board[move_from(target)];
            history_table[piece][move_to(target)] = 60000;
            gain_table[gain_cell(piece, target)] = int16_t(c.gain);
            plant_children(target);
            const int32_t value = eval + c.offset;
            const int32_t r = run_node(Node::LOW_DEPTH, value, c.depth);
            EXPECT_EQ(r, c.result == TRIED ? PLANTED : eval + c.result);
            expect_stored(r, value, target, c.depth);
            EXPECT_EQ(nodes_null_moves, 0u);
        });
    }
}

TEST(SearchHorizon, LowDepthStalemateOnlyInTheFullSequence) {
    struct Case {
        int depth;
        int32_t offset;
        int32_t result;  // TRIED here means 0, the stalemate
    };
    const Case cases[] = {
        {3, 0, TRIED},   // full sequence: no legal move is stalemate
        {4, 82, TRIED},
        {2, 10, 0},      // gain mode: proves nothing
        {2, 100, 0},     // captures only: proves nothing
    };
    for (const Case& c : cases) {
        in_both_colours("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", [&](MoveReader) {
            SCOPED_TRACE("depth " + std::to_string(c.depth) + " value eval + " + std::to_string(c.offset));
            const int32_t eval = current_ply->eval;
            const int32_t r = run_node(Node::LOW_DEPTH, eval + c.offset, c.depth);
            if (c.result == TRIED) {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(entry_of(current_ply->key), nullptr) << "a stalemate stores nothing";
            } else {
                EXPECT_EQ(r, eval + c.result);
                expect_stored(r, eval + c.offset, 0, c.depth);
            }
        });
    }
}

// The null move goes straight into quiescence, from a value at the
// evaluation down; its fail high is stored with the hash move the node had,
// and returned as it is. Above the evaluation there is no null move.
TEST(SearchHorizon, LowDepthNullMoveKeepsTheHashMove) {
    for (int32_t offset : {-50, 0, 1}) {
        for (bool with_hash : {false, true}) {
            in_both_colours("4k3/8/8/8/8/8/8/Q3K2R w - - 0 1", "", [&](MoveReader read) {
                SCOPED_TRACE("value eval + " + std::to_string(offset) + (with_hash ? " hash move" : ""));
                const int32_t eval = current_ply->eval;
                const Move hash = with_hash ? read("h1h2") : Move(0);
                // A shallow bound below the value: no cutoff, only the move.
                if (with_hash) tt_store_lower(current_ply->key, hash, 1, eval - 500);
                const int32_t r = run_node(Node::LOW_DEPTH, eval + offset, 5);
                if (offset > 0) {
                    EXPECT_EQ(nodes_null_moves, 0u);
                    return;
                }
                EXPECT_EQ(r, eval) << "the stand pat of the passed position";
                EXPECT_EQ(nodes_null_moves, 1u);
                EXPECT_EQ(total_nodes(), 1u);
                const TTEntry* e = entry_of(current_ply->key);
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->depth_lower, 5);
                EXPECT_EQ(e->value_lower, eval);
                EXPECT_EQ(e->move, hash);
            });
        }
    }
}

// ---- The table in the low-depth nodes ---------------------------------------

// Any bound deep enough answers; a depth of 0 is no bound, so a node in check
// at depth 0 or below takes only real ones. A lower cutoff of the node out of
// check hands back the entry's move as the one that proved it; the node in
// check writes no move.
TEST(SearchHorizon, LowDepthTableCutoffs) {
    struct Case {
        Node node;
        bool lower;
        int stored_depth;
        int depth;
        bool cutoff;
    };
    const Node L = Node::LOW_DEPTH, LC = Node::LOW_DEPTH_IN_CHECK;
    const Case cases[] = {
        {LC, true, 1, 0, true},   {LC, true, 0, 0, false},  {LC, true, 1, -3, true}, {LC, true, 0, -3, false},
        {LC, true, 2, 2, true},   {LC, true, 1, 2, false},  {LC, false, 1, 0, true}, {LC, false, 0, 0, false},
        {LC, false, 3, 3, true},  {LC, false, 2, 3, false}, {L, true, 3, 3, true},   {L, true, 2, 3, false},
        {L, false, 3, 3, true},   {L, false, 2, 3, false},
    };
    for (const Case& c : cases) {
        const char* fen = c.node == LC ? "4k3/8/8/8/8/8/8/r3K3 w - - 0 1" : "4k3/8/8/8/8/8/8/4K2R w - - 0 1";
        in_both_colours(fen, "", [&](MoveReader read) {
            SCOPED_TRACE(std::string(c.lower ? "lower" : "upper") + " bound depth " +
                         std::to_string(c.stored_depth) + " node depth " + std::to_string(c.depth));
            const int32_t eval = current_ply->eval;
            const Move move = read(c.node == LC ? "e1e2" : "h1h2");
            if (c.lower) {
                tt_store_lower(current_ply->key, move, c.stored_depth, eval + 50);
            } else {
                tt_store_upper(current_ply->key, c.stored_depth, eval - 50);
            }
            best_move_slot() = 77;
            const int32_t r = run_node(c.node, eval + (c.lower ? 40 : -40), c.depth);
            if (c.cutoff) {
                EXPECT_EQ(r, eval + (c.lower ? 50 : -50));
                EXPECT_EQ(total_nodes(), 0u);
                EXPECT_EQ(best_move_slot(), c.node == LC ? 77 : c.lower ? move : 0)
                    << "the node in check leaves the slot to its makes";
            } else {
                EXPECT_GT(total_nodes(), 0u);
            }
        });
    }
}

}  // namespace

// The deep scouts called directly: cut, all and exclusion nodes in and out of
// check. Over many positions, windows and depths a scout out of check either
// proves the value or fails low with exactly value - 1, stores what it
// proved with its own flavour of bound, answers the same question again
// from the table, and leaves the position, the records and the key list as
// it found them. Hand-filled buckets show which kind of node takes which
// bound, exclusion searches keep to their own entries, and the depth at
// which a singular move's child is searched shows the extension.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/keys.h"
#include "board/make.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "search/frame.h"
#include "tools/bench_positions.h"
#include "board_test_util.h"
#include "search_node_util.h"

using namespace search_node;

namespace {

enum Kind { CUT, ALL, EXCLUDE, CUT_IN_CHECK, ALL_IN_CHECK, EXCLUDE_IN_CHECK };
const char* const KIND_NAMES[] = {"cut", "all", "exclusion", "cut in check", "all in check", "exclusion in check"};

bool white_to_move() { return position.side_to_move != 0; }

int32_t scout(Kind k, int32_t value, int32_t depth, Move excluded = 0) {
    const bool w = white_to_move();
    switch (k) {
        case CUT: return w ? search_cut_white(value, depth) : search_cut_black(value, depth);
        case ALL: return w ? search_all_white(value, depth) : search_all_black(value, depth);
        case EXCLUDE:
            return w ? search_exclude_white(value, depth, excluded) : search_exclude_black(value, depth, excluded);
        case CUT_IN_CHECK: return w ? search_cut_in_check_white(value, depth) : search_cut_in_check_black(value, depth);
        case ALL_IN_CHECK: return w ? search_all_in_check_white(value, depth) : search_all_in_check_black(value, depth);
        case EXCLUDE_IN_CHECK:
            return w ? search_exclude_in_check_white(value, depth, excluded)
                     : search_exclude_in_check_black(value, depth, excluded);
    }
    return 0;
}

bool excludes(Kind k) { return k == EXCLUDE || k == EXCLUDE_IN_CHECK; }
bool is_cut(Kind k) { return k == CUT || k == CUT_IN_CHECK; }
bool is_all(Kind k) { return k == ALL || k == ALL_IN_CHECK; }

// The key of a search that leaves one move out, worked out independently:
// the position's key with the own king's key on the move's origin and the
// enemy king's key on its destination.
uint64_t leave_out_key(Move m) {
    const int own = white_to_move() ? WHITE_KING : BLACK_KING;
    const int enemy = white_to_move() ? BLACK_KING : WHITE_KING;
    return current_ply->key ^ hash_key_piece[own][move_from(m)] ^ hash_key_piece[enemy][move_to(m)];
}

// The legal moves of the current position, found without counting nodes.
std::vector<Move> legal_moves() {
    MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* last = gen_all_moves(list, list + MOVE_LIST_SIZE);
    std::vector<Move> out;
    for (MoveListEntry* e = list; e < last; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (!make_if_legal(m)) continue;
        out.push_back(m);
        unmake_last_move(m);
    }
    reset_node_counters();
    return out;
}

Move legal_move(const std::string& text) {
    for (Move m : legal_moves())
        if (text_of(m) == text) return m;
    ADD_FAILURE() << "no legal move " << text;
    return 0;
}

// Plays the moves inside the search line, as the nodes above would have:
// made and evaluated, so the position ends up at a greater height.
void play(const std::string& moves) {
    std::string word;
    for (size_t i = 0; i <= moves.size(); ++i) {
        if (i < moves.size() && moves[i] != ' ') {
            word += moves[i];
            continue;
        }
        if (word.empty()) continue;
        const Move m = legal_move(word);
        make_move_no_poll(m);
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, m);
        word.clear();
    }
    reset_node_counters();
}

// The key the position has after the move.
uint64_t key_after(Move m) {
    make_move_no_poll(m);
    const uint64_t key = current_ply->key;
    unmake_last_move(m);
    reset_node_counters();
    return key;
}

// The deepest bound stored for the key, 0 when there is none.
int stored_depth(uint64_t key) {
    int depth = 0;
    const TTEntry* b = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        if (b[i].key_hi != tt_key_hi(key)) continue;
        depth = std::max({depth, int(b[i].depth_upper), int(b[i].depth_lower)});
    }
    return depth;
}

bool holds_key(uint64_t key) { return stored_depth(key) != 0; }

struct Bucket {
    TTEntry e[TT_BUCKET];
};
Bucket bucket_of(uint64_t key) {
    Bucket b;
    std::memcpy(b.e, tt_bucket(key), sizeof b.e);
    return b;
}

// ---- Positions ------------------------------------------------------------

struct Line {
    std::string fen, moves;
};

// The bench positions, lines of two random plies from them, and the
// positions after a checking move from them (the other side in check).
std::vector<Line> sweep_lines() {
    std::vector<Line> lines;
    board_test::Rng rng(0x5eed1234u);
    for (int i = 0; i < BENCH_POSITION_COUNT; i += board_test::LOOP_SCALE) {
        const std::string fen = BENCH_POSITIONS[i];
        lines.push_back({fen, ""});
        std::string moves;
        for (int ply = 0; ply < 2; ++ply) {
            set_up_root(fen, moves);
            const std::vector<Move> legal = legal_moves();
            if (legal.empty()) break;
            moves += (moves.empty() ? "" : " ") + text_of(legal[rng.below(int(legal.size()))]);
        }
        if (!moves.empty()) lines.push_back({fen, moves});
        set_up_root(fen);
        for (Move m : legal_moves()) {
            make_if_legal(m);
            const bool check = white_to_move() ? current_ply->white_king_checkers : current_ply->black_king_checkers;
            unmake_last_move(m);
            if (check) {
                lines.push_back({fen, text_of(m)});
                break;
            }
        }
    }
    reset_node_counters();
    return lines;
}

// ---- The sweep --------------------------------------------------------------

// One question to one scout, and everything its answer must satisfy.
// Returns whether it failed high.
bool check_answer(Kind kind, int32_t value, int32_t depth, Move excluded, const std::string& where) {
    const bool check = kind >= CUT_IN_CHECK;
    const uint64_t key = excludes(kind) ? leave_out_key(excluded) : current_ply->key;
    const Bucket before = bucket_of(key);
    const Snapshot frozen;
    reset_node_counters();
    const int32_t r = scout(kind, value, depth, excluded);
    const uint64_t nodes = total_nodes();
    frozen.expect_unchanged(true, where);

    // The probe's hash move, and whether r is an upper bound the table held
    // for this node: the only way below the value other than value - 1.
    bool hash_move = false, table_bound = false;
    for (const TTEntry& t : before.e) {
        if (t.key_hi != tt_key_hi(key)) continue;
        hash_move |= t.move && t.depth_lower;
        table_bound |= t.depth_upper >= depth && t.value_upper == r && r < value &&
                       !(is_all(kind) && (t.flags & TT_UPPER_FROM_CUT));
    }
    if (check) {
        // Fail-soft, between being mated here and mating at once.
        EXPECT_GE(r, -MATE_SCORE) << where;
        EXPECT_LE(r, MATE_SCORE - 1) << where;
    } else if (r < value && r != value - 1) {
        EXPECT_TRUE(table_bound) << where << ": returned " << r;
    }

    // What was searched is stored under the node's key at its depth, a cut
    // node's upper bound and an all node's lower bound marked as theirs,
    // a lower bound with the move that proved it. A null-move proof is not
    // stored over an entry that holds a move.
    if (nodes == 0 || (r >= value && hash_move && !check)) return r >= value;
    bool found = false;
    const TTEntry* b = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        const TTEntry& t = b[i];
        if (t.key_hi != tt_key_hi(key)) continue;
        if (r < value) {
            found |= t.depth_upper == depth && t.value_upper == r &&
                     bool(t.flags & TT_UPPER_FROM_CUT) == is_cut(kind);
        } else {
            found |= t.depth_lower == depth && t.value_lower == r &&
                     bool(t.flags & TT_LOWER_FROM_ALL) == is_all(kind) && t.move == (best_move_slot() & TT_MOVE_MASK);
        }
    }
    EXPECT_TRUE(found) << where << ": no entry for " << r;
    // The same question again is answered by the table.
    reset_node_counters();
    EXPECT_EQ(scout(kind, value, depth, excluded), r) << where << ", asked again";
    EXPECT_EQ(total_nodes(), 0u) << where << ", asked again";
    frozen.expect_unchanged(true, where + ", asked again");
    return r >= value;
}

TEST(SearchDeep, ScoutsAnswerTheirQuestionStoreItAndLeaveThePositionAlone) {
    int in_check_positions = 0, fail_highs = 0, fail_lows = 0;
    for (const Line& line : sweep_lines()) {
        fresh_tables();
        set_up_root(line.fen, line.moves);
        const std::vector<Move> legal = legal_moves();
        if (legal.empty()) continue;
        const bool check = side_in_check();
        in_check_positions += check;
        const Move excluded = legal[legal.size() / 2];
        const int32_t e = current_ply->eval;
        const Kind first = check ? CUT_IN_CHECK : CUT;
        // Every question once on an empty table, then all of them in turn
        // on the table the others leave.
        for (bool warm : {false, true}) {
            tt_clear();
            for (int32_t depth : {8, 11, 16, 21}) {
                for (int32_t value : {e - 250, e - 60, e - 20, e, e + 20, e + 60, e + 250}) {
                    for (Kind kind : {first, Kind(first + 1), Kind(first + 2)}) {
                        if (!warm) tt_clear();
                        const std::string where = line.fen + " moves " + line.moves + ": " + KIND_NAMES[kind] +
                                                  " value " + std::to_string(value) + " depth " +
                                                  std::to_string(depth) + (warm ? " (warm table)" : "");
                        check_answer(kind, value, depth, excluded, where) ? ++fail_highs : ++fail_lows;
                        if (HasFatalFailure()) return;
                    }
                }
            }
        }
    }
    // The sweep means something only if it met both answers and both kinds
    // of position.
    EXPECT_GT(in_check_positions, 0);
    EXPECT_GT(fail_highs, 0);
    EXPECT_GT(fail_lows, 0);
}

// ---- Table flags ------------------------------------------------------------

TEST(SearchDeep, TableFlagsDecideWhichNodeTakesABound) {
    // A bound that answers the question at the node's depth, marked (or not)
    // as a cut node's upper bound or an all node's lower bound.
    struct Row {
        const char* what;
        uint8_t flags;
        bool lower;
        bool cut_takes, all_takes;  // exclusion searches take every bound
    };
    const Row rows[] = {
        {"upper bound from a cut node", TT_UPPER_VALID | TT_UPPER_FROM_CUT, false, true, false},
        {"lower bound from an all node", TT_LOWER_VALID | TT_LOWER_FROM_ALL, true, false, true},
        {"plain upper bound", TT_UPPER_VALID, false, true, true},
        {"plain lower bound", TT_LOWER_VALID, true, true, true},
    };
    struct Case {
        const char* fen;
        const char* excluded;
    };
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e5f7"},
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "h3f2"},  // in check
    };
    constexpr int32_t DEPTH = 10, VALUE = 0, OFF = 123;
    for (const Case& c : cases) {
        for (bool flip : {false, true}) {
            const std::string fen = flip ? board_test::flip_fen(c.fen) : c.fen;
            fresh_tables();
            set_up_root(fen);
            const bool check = side_in_check();
            const Move excluded = legal_move(flip ? flip_move_text(c.excluded) : c.excluded);
            const std::vector<Move> legal = legal_moves();
            const Move stored_move = legal[0] == excluded ? legal[1] : legal[0];
            for (const Row& row : rows) {
                for (Kind kind : {CUT, ALL, EXCLUDE}) {
                    if (check) kind = Kind(kind + CUT_IN_CHECK);
                    const std::string where = fen + ": " + row.what + ", " + KIND_NAMES[kind];
                    tt_clear();
                    const uint64_t key = excludes(kind) ? leave_out_key(excluded) : current_ply->key;
                    const int32_t bound = row.lower ? VALUE + OFF : VALUE - OFF;
                    TTEntry& t = tt_bucket(key)[0];
                    t = TTEntry{};
                    t.key_hi = tt_key_hi(key);
                    t.flags = row.flags;
                    t.age = tt_generation;
                    if (row.lower) {
                        t.depth_lower = DEPTH;
                        t.move = stored_move;
                        t.value_lower = int16_t(bound);
                    } else {
                        t.depth_upper = DEPTH;
                        t.value_upper = int16_t(bound);
                    }
                    const bool takes = excludes(kind) || (is_cut(kind) ? row.cut_takes : row.all_takes);
                    reset_node_counters();
                    const int32_t r = scout(kind, VALUE, DEPTH, excluded);
                    if (takes) {
                        EXPECT_EQ(r, bound) << where;
                        EXPECT_EQ(total_nodes(), 0u) << where;
                    } else {
                        EXPECT_GT(total_nodes(), 0u) << where << ": the bound was taken";
                    }
                }
            }

            if (check) continue;
            // The same through the nodes' own stores: a cut node's fail low
            // is searched again by an all node, an all node's fail high by a
            // cut node; each takes its own.
            const int32_t e = current_ply->eval;
            const struct {
                Kind stores, refuses;
                int32_t value;
            } pairs[] = {{CUT, ALL, e + 1500}, {ALL, CUT, e - 1500}};
            for (const auto& p : pairs) {
                const std::string where = fen + ": " + KIND_NAMES[p.stores] + " then " + KIND_NAMES[p.refuses];
                tt_clear();
                const int32_t r = scout(p.stores, p.value, DEPTH);
                ASSERT_EQ(r >= p.value, p.stores == ALL) << where << ": the first node's answer";
                reset_node_counters();
                scout(p.refuses, p.value, DEPTH);
                EXPECT_GT(total_nodes(), 0u) << where;
                tt_clear();
                scout(p.stores, p.value, DEPTH);
                reset_node_counters();
                EXPECT_EQ(scout(p.stores, p.value, DEPTH), r) << where << ": asked again";
                EXPECT_EQ(total_nodes(), 0u) << where << ": asked again";
            }
        }
    }
}

// ---- Exclusion searches -------------------------------------------------------

TEST(SearchDeep, ExclusionOfTheOnlyMoveFailsLowUnderItsOwnKey) {
    // The excluded move is the only legal one. An exact entry of the
    // position itself, deep and far above every value, must not answer.
    struct Case {
        const char* fen;
        const char* moves;  // played inside the search line first
        const char* excluded;
        int height;  // of the node; in check the result is height - 30000
    };
    const Case cases[] = {
        {"6rk/8/P7/8/8/7p/7P/7K w - - 0 1", "", "a6a7", 0},
        {"k7/8/8/8/8/8/1R4PP/r6K w - - 0 1", "", "b2b1", 0},
        {"k7/8/8/8/8/r7/1R4PP/7K w - - 0 1", "b2b3 a3a1", "b3b1", 2},
    };
    for (const Case& c : cases) {
        for (bool flip : {false, true}) {
            for (int32_t value : {-300, 0, 200}) {
                for (int32_t depth : {8, 12}) {
                    const std::string fen = flip ? board_test::flip_fen(c.fen) : c.fen;
                    const std::string where = fen + " value " + std::to_string(value) + " depth " +
                                              std::to_string(depth);
                    fresh_tables();
                    set_up_root(fen);
                    play(flip ? flip_move_list(c.moves) : c.moves);
                    ASSERT_EQ(search_height(), c.height) << where;
                    const Move excluded = legal_move(flip ? flip_move_text(c.excluded) : c.excluded);
                    ASSERT_EQ(legal_moves().size(), 1u) << where;
                    const bool check = side_in_check();
                    tt_store_exact(excluded, 200, check ? -5000 : 5000);
                    const int32_t expected = check ? c.height - MATE_SCORE : value - 1;
                    const int32_t r = scout(check ? EXCLUDE_IN_CHECK : EXCLUDE, value, depth, excluded);
                    EXPECT_EQ(r, expected) << where;
                    const uint64_t key = leave_out_key(excluded);
                    const TTEntry* b = tt_bucket(key);
                    bool found = false;
                    for (int i = 0; i < TT_BUCKET; ++i)
                        found |= b[i].key_hi == tt_key_hi(key) && b[i].depth_upper == depth &&
                                 b[i].value_upper == expected && !(b[i].flags & TT_UPPER_FROM_CUT) &&
                                 b[i].depth_lower == 0;
                    EXPECT_TRUE(found) << where << ": the upper bound under the exclusion key";
                }
            }
        }
    }
}

TEST(SearchDeep, ExclusionSearchesOfDifferentMovesKeepApart) {
    struct Case {
        const char* fen;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e2a6", "d5e6"},
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "g1f2", "h3f2"},  // in check
    };
    constexpr int32_t DEPTH = 10;
    for (const Case& c : cases) {
        for (bool flip : {false, true}) {
            const std::string fen = flip ? board_test::flip_fen(c.fen) : c.fen;
            fresh_tables();
            set_up_root(fen);
            const Kind kind = side_in_check() ? EXCLUDE_IN_CHECK : EXCLUDE;
            const Move a = legal_move(flip ? flip_move_text(c.a) : c.a);
            const Move b = legal_move(flip ? flip_move_text(c.b) : c.b);
            const int32_t value = current_ply->eval;
            ASSERT_NE(leave_out_key(a), leave_out_key(b));
            // A's answer would answer B's question too, were it read.
            const int32_t ra = scout(kind, value, DEPTH, a);
            EXPECT_EQ(stored_depth(leave_out_key(a)), DEPTH) << fen;
            reset_node_counters();
            const int32_t rb = scout(kind, value, DEPTH, b);
            EXPECT_GT(total_nodes(), 0u) << fen << ": B answered from A's entry";
            EXPECT_EQ(stored_depth(leave_out_key(b)), DEPTH) << fen;
            reset_node_counters();
            EXPECT_EQ(scout(kind, value, DEPTH, a), ra) << fen;
            EXPECT_EQ(scout(kind, value, DEPTH, b), rb) << fen;
            EXPECT_EQ(total_nodes(), 0u) << fen << ": each answered from its own entry";
            EXPECT_FALSE(holds_key(current_ply->key)) << fen << ": an entry under the position's own key";
        }
    }
}

// ---- Child depths ------------------------------------------------------------

TEST(SearchDeep, ChildDepthsOfSingularAndLateMoves) {
    // The depth a move's child was searched at is the deepest bound stored
    // for the position after it. A cut node at depth 16 whose hash move
    // takes a queen: alone (no other move comes near) its child goes deeper
    // by the extension of the node's height; with a second way to take the
    // queen the first exclusion search fails high and the child gets the
    // plain depth. In check at depth 20 with a value nothing reaches, the
    // later evasions are searched less deep, and only once.
    struct Case {
        const char* fen;
        const char* moves;  // played inside the search line: the height
        Kind kind;          // CUT or ALL; the in-check twin when in check
        int32_t depth, value;
        const char* hash_move;
        const char* move;  // whose child is looked at
        int child_depth;
    };
    const Case cases[] = {
        // Out of check: d4xc5 wins the queen; b4xc5 would as well.
        {"7k/ppp5/8/2q5/3P4/8/PPP5/7K w - - 0 1", "h1g1 h8g8", CUT, 16, 0, "d4c5", "d4c5", 18},  // 2 + 2
        {"8/ppp4k/8/2q5/3P4/8/PPP5/7K b - - 0 1", "h7h8 h1g1 h8g8", CUT, 16, 0, "d4c5", "d4c5", 17},  // 2 + 1
        {"8/ppp4k/8/2q5/3P4/8/PPP4K/8 w - - 0 1", "h2h1 h7h8 h1g1 h8g8", CUT, 16, 0, "d4c5", "d4c5", 17},
        {"8/ppp5/7k/2q5/3P4/8/PPP4K/8 b - - 0 1", "h6h7 h2h1 h7h8 h1g1 h8g8", CUT, 16, 0, "d4c5", "d4c5",
         16},  // 1 + 1
        {"7k/ppp5/8/2q5/1P1P4/8/P1P5/7K w - - 0 1", "h1g1 h8g8", CUT, 16, 0, "d4c5", "d4c5", 14},  // none
        // In check: Kxf2 wins the checking queen; Nxf2 would as well.
        {"6k1/ppp5/5q2/8/8/8/PPP5/7K w - - 0 1", "h1g1 f6f2", CUT, 16, 0, "g1f2", "g1f2", 18},  // 2 + 2
        {"7k/ppp5/5q2/8/8/8/PPP5/7K b - - 0 1", "h8g8 h1g1 f6f2", CUT, 16, 0, "g1f2", "g1f2", 17},  // 2 + 1
        {"6k1/ppp5/5q2/8/8/7N/PPP5/7K w - - 0 1", "h1g1 f6f2", CUT, 16, 0, "g1f2", "g1f2", 14},  // none
        // In check, few pieces: the hash move, then Nxf2 (a capture), then Kh1.
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", CUT, 20, 2000, "g1f2", "g1f2", 22},  // 2 + 2
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", CUT, 20, 2000, "g1f2", "h3f2", 13},
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", CUT, 20, 2000, "g1f2", "g1h1", 12},
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", ALL, 20, 2000, "g1f2", "g1f2", 18},
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", ALL, 20, 2000, "g1f2", "h3f2", 17},
        {"6k1/ppp5/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", ALL, 20, 2000, "g1f2", "g1h1", 16},
        // A rook takes on f2 as well: Kh1 comes fourth and is reduced no more.
        {"6k1/ppp2R2/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", CUT, 20, 2000, "g1f2", "g1h1", 12},
        {"6k1/ppp2R2/8/8/8/7N/PPP2q2/6K1 w - - 0 1", "", ALL, 20, 2000, "g1f2", "g1h1", 16},
    };
    for (const Case& c : cases) {
        for (bool flip : {false, true}) {
            const std::string fen = flip ? board_test::flip_fen(c.fen) : c.fen;
            const std::string moves = flip ? flip_move_list(c.moves) : c.moves;
            const std::string where = fen + " moves " + moves + ": " + KIND_NAMES[c.kind] + ", child of " +
                                      (flip ? flip_move_text(c.move) : c.move);
            fresh_tables();
            set_up_root(fen);
            play(moves);
            const Move hash = legal_move(flip ? flip_move_text(c.hash_move) : c.hash_move);
            // The hash move from a shallow lower bound that answers nothing.
            tt_store_lower(current_ply->key, hash, 2, -20000);
            const uint64_t child = key_after(legal_move(flip ? flip_move_text(c.move) : c.move));
            scout(side_in_check() ? Kind(c.kind + CUT_IN_CHECK) : c.kind, c.value, c.depth);
            EXPECT_EQ(stored_depth(child), c.child_depth) << where;
        }
    }
}

}  // namespace

// The gain-move generators: with a random gain table the written list is a
// sort of the eligible quiet moves at every node of small trees; worked cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "board_node_walk.h"
#include "board_test_util.h"

using namespace board_test;

namespace {

// The tests write the evaluation's table directly.
constexpr int GAIN_CELLS = GAIN_TABLE_SIZE;

int16_t& cell(PieceCode p, Move m) { return gain_table[gain_cell(p, m)]; }

// Keeps the table as it was for the other tests.
struct SavedGainTable {
    std::vector<int16_t> saved;
    SavedGainTable() : saved(gain_table, gain_table + GAIN_CELLS) {}
    ~SavedGainTable() { std::copy(saved.begin(), saved.end(), gain_table); }
};

std::vector<MoveListEntry> gain_list(int32_t threshold) {
    MoveListEntry list[MOVE_LIST_SIZE];
    if (position.side_to_move) gen_gain_moves_white(list, list + MOVE_LIST_SIZE, threshold);
    else gen_gain_moves_black(list, list + MOVE_LIST_SIZE, threshold);
    std::vector<MoveListEntry> out;
    for (const MoveListEntry* e = list; *e; ++e) out.push_back(*e);
    return out;
}

// The quiet moves without castling and promotions, from the quiet generator.
std::vector<Move> eligible_moves() {
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_quiet_moves(list, list + MOVE_LIST_SIZE);
    std::vector<Move> out;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (move_kind(m) == MOVE_NORMAL) out.push_back(m);
    }
    return out;
}

std::vector<MoveListEntry> expected_list(int32_t threshold) {
    std::vector<MoveListEntry> out;
    for (Move m : eligible_moves()) {
        const int16_t gain = cell(position.board[move_from(m)], m);
        if (gain >= threshold) out.push_back((MoveListEntry(uint16_t(gain)) << 16) | m);
    }
    std::sort(out.begin(), out.end(), std::greater<MoveListEntry>());
    return out;
}

std::string texts(const std::vector<MoveListEntry>& moves) {
    std::string s;
    for (MoveListEntry e : moves) {
        char text[8];
        s += (s.empty() ? "" : " ") + std::string(move_to_text(Move(e & 0xffff), text));
    }
    return s;
}

Move text_move(const char* t) { return make_move_bits(sq(t), sq(t + 2)); }

}  // namespace

TEST(BoardGain, ListIsTheSortedEligibleMovesAtTreeNodes) {
    SavedGainTable saved;
    Rng rng(31337);
    // Small gains around 0 so that thresholds cut through the list, a few
    // extreme ones for the sign handling.
    for (int i = 0; i < GAIN_CELLS; ++i)
        gain_table[i] = rng.below(50) ? int16_t(rng.below(201) - 100) : int16_t(rng.next());
    int nodes = 0, entries = 0, counter = 0;
    for (const TreeCase& c : tactical_trees()) {
        for (const std::string& fen : {std::string(c.fen), flip_fen(c.fen)}) {
            set_up(fen);
            compute_attack_info();
            walk_tree(std::min(c.depth, 2), [&] {
                if (counter++ % LOOP_SCALE) return;
                ++nodes;
                for (int32_t threshold : {-32768, -40, 0, 1, 60, 32767}) {
                    const std::vector<MoveListEntry> list = gain_list(threshold);
                    ASSERT_EQ(list, expected_list(threshold)) << fen << " threshold " << threshold << ": " << texts(list);
                    entries += int(list.size());
                }
            });
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(nodes, 1000 / LOOP_SCALE);
    EXPECT_GT(entries, 20000 / LOOP_SCALE);
}

TEST(BoardGain, WorkedCases) {
    SavedGainTable saved;
    std::fill(gain_table, gain_table + GAIN_CELLS, int16_t(0));
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    set_up(start);
    compute_attack_info();
    // A cleared table: nothing reaches 1; at 0 every quiet move, by origin
    // and destination descending, each with key 0.
    EXPECT_TRUE(gain_list(1).empty());
    EXPECT_EQ(texts(gain_list(0)), "h2h4 h2h3 g2g4 g2g3 f2f4 f2f3 e2e4 e2e3 d2d4 d2d3 c2c4 c2c3 b2b4 b2b3 a2a4 a2a3 "
                                   "g1h3 g1f3 b1c3 b1a3");
    for (MoveListEntry e : gain_list(0)) EXPECT_EQ(e >> 16, 0u);

    // 45 before 30; below the threshold nothing.
    cell(WHITE_PAWN, text_move("e2e4")) = 30;
    cell(WHITE_KNIGHT, text_move("b1c3")) = 45;
    cell(WHITE_PAWN, text_move("d2d4")) = 29;
    EXPECT_EQ(texts(gain_list(30)), "b1c3 e2e4");
    EXPECT_EQ(gain_list(30)[0], (45u << 16) | text_move("b1c3"));

    // A negative gain at or above a negative threshold is written with its
    // two's-complement key and, compared unsigned, comes first.
    cell(WHITE_PAWN, text_move("a2a3")) = -20;
    cell(WHITE_PAWN, text_move("h2h3")) = -31;
    const std::vector<MoveListEntry> negative = gain_list(-30);
    ASSERT_EQ(negative.size(), 19u);
    EXPECT_EQ(negative[0], (0xffecu << 16) | text_move("a2a3"));
    EXPECT_EQ(texts({negative[1], negative[2]}), "b1c3 e2e4");

    // Black's rows are the black codes'; black pushes down, the double push
    // of a pawn first.
    set_up(flip_fen(start));
    compute_attack_info();
    std::fill(gain_table, gain_table + GAIN_CELLS, int16_t(0));
    cell(BLACK_PAWN, text_move("e7e5")) = 7;
    cell(WHITE_PAWN, text_move("d7d5")) = 9;
    EXPECT_EQ(texts(gain_list(1)), "e7e5");
    EXPECT_EQ(texts(gain_list(0)).substr(0, 44), "e7e5 g8h6 g8f6 b8c6 b8a6 h7h6 h7h5 g7g6 g7g5");
}

TEST(BoardGain, RowsKingSafetyAndOddPawns) {
    SavedGainTable saved;
    std::fill(gain_table, gain_table + GAIN_CELLS, int16_t(0));
    // The king never steps onto a square the enemy attacks, however much it
    // would gain; each bishop reads the row of its own code.
    set_up("4k3/8/8/8/8/8/7r/2B1KB2 w - - 0 1");
    compute_attack_info();
    cell(WHITE_KING, text_move("e1e2")) = 500;
    cell(WHITE_KING, text_move("e1d1")) = 400;
    cell(WHITE_DARK_BISHOP, text_move("c1h6")) = 300;  // c1 is dark
    cell(WHITE_LIGHT_BISHOP, text_move("c1g5")) = 300;
    cell(WHITE_LIGHT_BISHOP, text_move("f1b5")) = 200;  // f1 is light
    cell(WHITE_DARK_BISHOP, text_move("f1c4")) = 200;
    EXPECT_EQ(texts(gain_list(100)), "e1d1 c1h6 f1b5");

    // Pawns on their own first or last rank do not move; no promotion and
    // no capture is ever a gain move.
    set_up("1n2k3/P7/8/8/8/8/8/P3K2P w - - 0 1");
    compute_attack_info();
    for (int i = 0; i < GAIN_CELLS; ++i) gain_table[i] = 50;
    EXPECT_EQ(texts(gain_list(-32768)), "e1f2 e1e2 e1d2 e1f1 e1d1");
}

TEST(BoardGain, FullListsStayInsideTheirRoom) {
    SavedGainTable saved;
    std::fill(gain_table, gain_table + GAIN_CELLS, int16_t(0));
    set_up("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    compute_attack_info();
    MoveListEntry list[7];
    std::fill(list, list + 7, 0xdeadbeefu);
    MoveListEntry* end = gen_gain_moves_white(list, list + 5, 0);
    EXPECT_EQ(end, list + 4);
    EXPECT_EQ(*end, 0u);
    EXPECT_TRUE(std::is_sorted(list, end, std::greater<MoveListEntry>()));
    EXPECT_EQ(list[5], 0xdeadbeefu);
    EXPECT_EQ(list[6], 0xdeadbeefu);
}

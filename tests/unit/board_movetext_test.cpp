// Move text and the "moves" list of a position command, hostile lists
// included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/movetext.h"
#include "board/setup.h"
#include "board/state.h"
#include "uci/commands.h"
#include "board_test_util.h"

using namespace board_test;

namespace {
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The key group of the current record.
std::string key_group() { return std::string(reinterpret_cast<const char*>(current_ply), PLY_KEY_GROUP_BYTES); }

std::string after(const std::string& fen, const std::string& moves) {
    set_up(fen);
    apply_move_list(moves.c_str());
    return key_group();
}

std::string board_text() { return std::string(reinterpret_cast<const char*>(position.board), 64); }
}  // namespace

TEST(BoardMovetext, Text) {
    char buf[8];
    EXPECT_STREQ(move_to_text(NULL_MOVE, buf), "NULL");
    EXPECT_STREQ(move_to_text(make_move_bits(sq("b2"), sq("a1"), MOVE_PROMOTE_KNIGHT), buf), "b2a1n");
    EXPECT_STREQ(move_to_text(make_move_bits(sq("e7"), sq("e8"), MOVE_PROMOTE_QUEEN), buf), "e7e8q");
    EXPECT_STREQ(move_to_text(make_move_bits(sq("e1"), sq("g1"), MOVE_CASTLE), buf), "e1g1");
    EXPECT_STREQ(move_to_text(make_move_bits(sq("e5"), sq("d6"), MOVE_EN_PASSANT), buf), "e5d6");
    set_up("4k3/8/8/3pP3/8/8/8/4K2R w K d6 0 1");
    EXPECT_EQ(complete_move_kind(make_move_bits(sq("e1"), sq("g1"))), make_move_bits(sq("e1"), sq("g1"), MOVE_CASTLE));
    EXPECT_EQ(complete_move_kind(make_move_bits(sq("e5"), sq("d6"))), make_move_bits(sq("e5"), sq("d6"), MOVE_EN_PASSANT));
    EXPECT_EQ(complete_move_kind(make_move_bits(sq("h1"), sq("f1"))), make_move_bits(sq("h1"), sq("f1")));
    EXPECT_EQ(complete_move_kind(NULL_MOVE), NULL_MOVE);
}

TEST(BoardMovetext, MoveLists) {
    // A list reaches the same key group as the FEN of the position it leads to.
    EXPECT_EQ(after(START, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"),
              after("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 0 4", ""));
    EXPECT_EQ(after(START, "e2e4 zzzz e7e5"), after(START, "e2e4 e7e5"));
    EXPECT_EQ(after(START, "e2e4x"), after(START, "e2e4"));
    EXPECT_EQ(after(START, "  e2e4   e7e5  "), after(START, "e2e4 e7e5"));

    struct Case {
        const char* fen;
        const char* moves;
        const char* same_as;  // moves giving the same key group, from the same FEN
    } cases[] = {
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", nullptr},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1h1", ""},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", nullptr},
        {"3k4/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8Q", ""},
        {"3k4/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8", ""},
        {"4k3/4r3/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e1d1", "e1d1"},  // in check: only evasions
        {START, "a1a1 e2 e2e e2e4", "e2e4"},
        // Moves that leave the own king attacked are skipped: a pinned
        // bishop, an en-passant capture that opens the rank, a king step
        // next to the other king.
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3 e1d1", "e1d1"},
        {"4k3/8/8/2KpP2r/8/8/8/8 w - d6 0 1", "e5d6", ""},
        {"8/8/8/8/k2pP2Q/8/8/3K4 b - e3 0 1", "d4e3 a4b5", "a4b5"},
        {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", "d3d4 d3c3", "d3c3"},
        {START, "e2e4 x y z", "e2e4"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2", ""},  // no black king: nothing is played
        // Two kings of a colour: nothing is played either (the queen would
        // take its own bishop "between" the wrong king and its checker).
        {"4K3/2KB1k2/8/8/8/7Q/8/8 w - - 0 1", "h3d7", ""},
        {"4k3/2kb1K2/8/8/8/7q/8/8 b - - 0 1", "h3d7", ""},
        {"4k3/2kb1K2/8/8/8/7q/8/8 b - - 0 1", "c7b6", ""},
    };
    for (const Case& c : cases) {
        const std::string got = after(c.fen, c.moves);
        if (c.same_as) EXPECT_EQ(got, after(c.fen, c.same_as)) << c.fen << " / " << c.moves;
        else EXPECT_NE(got, after(c.fen, "")) << c.fen << " / " << c.moves;
    }
    after("4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1");
    EXPECT_EQ(position.board[sq("f1")], WHITE_ROOK);
    after("k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q");
    EXPECT_EQ(position.board[sq("e8")], WHITE_QUEEN);
    after("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6");
    EXPECT_EQ(position.board[sq("d5")], EMPTY);
    after("4k3/1P6/8/8/8/8/8/K7 w - - 0 1", "b7b8b");
    EXPECT_EQ(position.board[sq("b8")], WHITE_DARK_BISHOP);
}

TEST(BoardMovetext, HostileListsStayInside) {
    // Thousands of knight shuffles: the records since the last irreversible
    // move are kept, the game goes on, and repetitions are still found.
    std::string shuffles;
    for (int i = 0; i < 750; ++i) shuffles += "g1f3 g8f6 f3g1 f6g8 ";
    set_up(START);
    const std::string start_board = board_text();
    apply_move_list(shuffles.c_str());
    EXPECT_EQ(board_text(), start_board);
    EXPECT_LT(current_ply - ply_stack, PLY_STACK_SIZE);
    EXPECT_EQ(current_ply->halfmove_clock, 3000 % 256);
    EXPECT_EQ(repetition_keys[repetition_top], current_ply->key);
    EXPECT_EQ(int(current_ply - ply_stack), repetition_top);
    for (int i = 0; i <= repetition_top; ++i) ASSERT_EQ(repetition_keys[i], ply_stack[i].key);
    apply_move_list("e2e4 e7e5");
    EXPECT_EQ(current_ply->halfmove_clock, 0);
    EXPECT_EQ(position.board[sq("e4")], WHITE_PAWN);

    // Garbage of every shape, a huge token and a list of only blanks.
    std::string garbage = "\x01\x7f\xff e9e4 i2i4 e2e4e2e4 " + std::string(5000, 'a') + " e2e4 " +
                          std::string(300, ' ') + "e7e5q e7e5";
    set_up(START);
    apply_move_list(garbage.c_str());
    EXPECT_EQ(key_group(), after(START, "e2e4 e7e5"));
    set_up(START);
    apply_move_list("     ");
    EXPECT_EQ(current_ply, &ply_stack[0]);
}

TEST(BoardMovetext, PositionCommand) {
    uci_position("startpos moves e2e4");
    uci_position("moves e7e5");
    const std::string both = key_group();
    EXPECT_EQ(both, after(START, "e2e4 e7e5"));
    testing::internal::CaptureStdout();
    uci_position("fen 4k3/8/8/8/8/8/8/5K2 w KQkq - 0 1 moves f1f2");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error positional: illegal castling\n");
    EXPECT_EQ(position.board[sq("f2")], WHITE_KING);
    uci_position("startpos");
    EXPECT_EQ(current_ply, &ply_stack[0]);
    EXPECT_EQ(total_nodes(), 0u);
}

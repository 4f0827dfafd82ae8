// Make and unmake on the worked cases: castling rights, en-passant squares,
// en-passant captures, promotions and the material flag, castling keys,
// node counting without the poll.
#include <gtest/gtest.h>

#include "board/keys.h"
#include "board/make.h"
#include "board/movetext.h"
#include "board/state.h"
#include "board_test_util.h"

using namespace board_test;

namespace {
// Castling, en passant and promotions need their kind passed explicitly; the squares alone would
// build a normal move.
Move mv(const char* from, const char* to, int kind = MOVE_NORMAL) { return make_move_bits(sq(from), sq(to), kind); }
}  // namespace

TEST(BoardMake, RightsEnPassantAndPromotions) {
    // A mask holds the rights that survive a move touching its square. The bits cleared here are 1
    // for h1, 2 for a1, 4 for h8 and 8 for a8; a king's home square clears both of its side's
    // bits, and other squares such as d4 keep all 15.
    EXPECT_EQ(castle_mask[sq("a1")], 13);
    EXPECT_EQ(castle_mask[sq("e1")], 12);
    EXPECT_EQ(castle_mask[sq("h1")], 14);
    EXPECT_EQ(castle_mask[sq("a8")], 7);
    EXPECT_EQ(castle_mask[sq("e8")], 3);
    EXPECT_EQ(castle_mask[sq("h8")], 11);
    EXPECT_EQ(castle_mask[sq("d4")], 15);

    const char* rooks = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    set_up(rooks);
    make_move_white(mv("e1", "f1"));
    EXPECT_EQ(current_ply->castling, 12);
    set_up(rooks);
    make_move_white(mv("h1", "h5"));
    EXPECT_EQ(current_ply->castling, 14);
    set_up(rooks);
    // Origin and destination both count: 15 & 13 & 7 = 5, so White loses the a1 right and Black
    // the a8 right in one move.
    make_move_white(mv("a1", "a8"));
    EXPECT_EQ(current_ply->castling, 5);
    EXPECT_EQ(current_ply->captured, BLACK_ROOK);

    // Castling: clock reset, pawn key changes by the king and the rights only.
    set_up("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 1");
    const uint64_t pawn_key = current_ply->pawn_key;
    make_move_white(mv("e1", "g1", MOVE_CASTLE));
    EXPECT_EQ(current_ply->halfmove_clock, 0);
    EXPECT_EQ(position.board[sq("f1")], WHITE_ROOK);
    EXPECT_EQ(position.board[sq("h1")], EMPTY);
    // The rights drop from 15 to 12, and the difference, 3, is the index of the castling key. The
    // rook's two squares leave the pawn key alone.
    EXPECT_EQ(current_ply->pawn_key, pawn_key ^ hash_key_piece[WHITE_KING][sq("e1")] ^
                                         hash_key_piece[WHITE_KING][sq("g1")] ^ hash_key_castle[3]);

    // A double step sets the en-passant square only beside an enemy pawn.
    set_up("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    uint64_t key = current_ply->key;
    make_move_white(mv("e2", "e4"));
    // 0 can stand for "no square" because a1 is never an en-passant target. The key below then has
    // no en-passant term, just the side and the pawn's two squares.
    EXPECT_EQ(current_ply->ep_square, 0);
    EXPECT_EQ(current_ply->key, key ^ hash_key_side ^ hash_key_piece[WHITE_PAWN][sq("e2")] ^
                                    hash_key_piece[WHITE_PAWN][sq("e4")]);
    set_up("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    make_move_white(mv("e2", "e4"));
    EXPECT_EQ(current_ply->ep_square, sq("e3"));

    // En passant: captured reads 0, the pawn behind goes, the clock resets.
    set_up("4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 1");
    // Read before the move, since the capture must take exactly one black pawn's increment off it.
    const uint32_t material = current_ply->material_word;
    make_move_white(mv("e5", "d6", MOVE_EN_PASSANT));
    EXPECT_EQ(current_ply->captured, 0);
    EXPECT_EQ(position.board[sq("d5")], EMPTY);
    EXPECT_EQ(position.piece_bb[BLACK_PAWN], 0u);
    EXPECT_EQ(position.occupied & squares({"d5"}), 0u);
    EXPECT_EQ(current_ply->material_word, material - material_increment[BLACK_PAWN]);
    EXPECT_EQ(current_ply->halfmove_clock, 0);
    // With captured at 0 there is no piece code to put back, so the move must be passed again with
    // its en-passant kind for the d5 pawn to return.
    unmake_move_white(mv("e5", "d6", MOVE_EN_PASSANT));
    EXPECT_EQ(position.board[sq("d5")], BLACK_PAWN);

    // Promoted bishops take the code of their square; a second one flags the material.
    set_up("4k3/6PP/8/8/8/8/8/4K3 w - - 0 1");
    make_move_white(mv("h7", "h8", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(position.board[sq("h8")], WHITE_DARK_BISHOP);
    EXPECT_EQ(current_ply->material_word & MATERIAL_UNUSUAL, 0u);
    // Taking the first promotion back puts the pawn on h7 again and gives White the move, so g7g8
    // starts from the same position.
    unmake_move_white(mv("h7", "h8", MOVE_PROMOTE_BISHOP));
    make_move_white(mv("g7", "g8", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(position.board[sq("g8")], WHITE_LIGHT_BISHOP);
    // c1 and h8 are both dark, so the new bishop doubles an existing code and sets the flag.
    set_up("4k3/7P/8/8/8/8/8/2B1K3 w - - 0 1");
    make_move_white(mv("h7", "h8", MOVE_PROMOTE_BISHOP));
    EXPECT_NE(current_ply->material_word & MATERIAL_UNUSUAL, 0u);
    set_up("4k3/8/8/8/8/8/1p6/4K3 b - - 0 1");
    make_move_black(mv("b2", "a1", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(position.board[sq("a1")], BLACK_DARK_BISHOP);
    set_up("4k3/8/8/8/8/8/1p6/4K3 b - - 0 1");
    make_move_black(mv("b2", "b1", MOVE_PROMOTE_KNIGHT));
    EXPECT_EQ(current_ply->material_word & MATERIAL_UNUSUAL, 0u);
}

TEST(BoardMake, CountingWithoutThePoll) {
    set_up("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    // The net change depends on the starting count: 4095 and 10 come out as they were, while 8192
    // goes on to 8193.
    nodes_white_moves = 4095;
    nodes_black_moves = 10;
    make_move_no_poll(mv("h1", "h2"));
    EXPECT_EQ(nodes_white_moves, 4095u);
    make_move_no_poll(mv("e8", "d8"));
    EXPECT_EQ(nodes_black_moves, 10u);
    nodes_white_moves = 8192;
    make_move_no_poll(mv("h2", "h3"));
    EXPECT_EQ(nodes_white_moves, 8193u);
    // Three moves since set_up put both the ply stack and the repetition stack at index 3,
    // whatever the node counters did.
    EXPECT_EQ(current_ply, &ply_stack[3]);
    EXPECT_EQ(repetition_top, 3);
    // Moves come back in reverse order. h1h2 stays made, so Black is to move at the end.
    unmake_last_move(mv("h2", "h3"));
    unmake_last_move(mv("e8", "d8"));
    EXPECT_EQ(position.board[sq("e8")], BLACK_KING);
    EXPECT_EQ(position.side_to_move, 0);
    // The counters are global, so the values set here would otherwise carry over into later tests.
    reset_node_counters();
}

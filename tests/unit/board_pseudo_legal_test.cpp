// The stored-move test: every 15-bit move at many tree nodes against the
// generated lists, every evasion in check, and worked cases in both colours.
#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pseudo_legal.h"
#include "board/state.h"
#include "board_node_walk.h"
#include "board_test_util.h"

using namespace board_test;

namespace {

constexpr int STORED_MOVES = 1 << 15;

bool accepted(Move m) {
    return position.side_to_move ? move_is_pseudo_legal_white(m) : move_is_pseudo_legal_black(m);
}

Move flip_move(Move m) { return make_move_bits(move_from(m) ^ 56, move_to(m) ^ 56, move_kind(m)); }

// What the test must accept: the captures and quiet moves the generators
// write, less king captures of defended pieces (the capture generator does
// not test them) and, in check, castling.
std::bitset<STORED_MOVES> expected_moves() {
    MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* const end = list + MOVE_LIST_SIZE;
    const bool white = position.side_to_move;
    const PlyState* st = current_ply;
    const Bitboard enemy = position.piece_bb[white ? BLACK_PIECES : WHITE_PIECES];
    const Bitboard enemy_attacks = white ? st->black_attacks : st->white_attacks;
    const bool in_check = white ? st->white_king_checkers : st->black_king_checkers;
    MoveListEntry* last = white ? gen_captures_white(list, end, enemy) : gen_captures_black(list, end, enemy);
    white ? gen_quiet_moves_white(last, end) : gen_quiet_moves_black(last, end);
    std::bitset<STORED_MOVES> out;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        const bool king = (position.board[move_from(m)] & 7) == WHITE_KING;
        if (king && (enemy_attacks & square_bb(move_to(m)))) continue;
        if (in_check && move_kind(m) == MOVE_CASTLE) continue;
        out.set(m);
    }
    return out;
}

}  // namespace

TEST(BoardPseudoLegal, AcceptsExactlyTheGeneratedMovesAtTreeNodes) {
    int nodes = 0, in_check_nodes = 0, counter = 0;
    for (const TreeCase& c : tactical_trees()) {
        for (const std::string& fen : {std::string(c.fen), flip_fen(c.fen)}) {
            set_up(fen);
            compute_attack_info();
            walk_tree(std::min(c.depth, 2), [&] {
                if (counter++ % LOOP_SCALE) return;
                ++nodes;
                const std::bitset<STORED_MOVES> expected = expected_moves();
                for (int m = 0; m < STORED_MOVES; ++m)
                    if (accepted(Move(m)) != expected[m]) FAIL() << fen << " move " << std::hex << m << " accepted " << !expected[m];
                const PlyState* st = current_ply;
                if (!(position.side_to_move ? st->white_king_checkers : st->black_king_checkers)) return;
                ++in_check_nodes;
                MoveListEntry list[MOVE_LIST_SIZE];
                gen_evasions(list, list + MOVE_LIST_SIZE);
                for (const MoveListEntry* e = list; *e; ++e)
                    ASSERT_TRUE(accepted(Move(*e & ENTRY_MOVE_MASK))) << fen << " evasion " << std::hex << *e;
            });
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(nodes, 1000 / LOOP_SCALE);
    EXPECT_GT(in_check_nodes, 50 / LOOP_SCALE);
}

TEST(BoardPseudoLegal, WorkedCasesInBothColours) {
    struct Case {
        const char* fen;
        const char* move;  // origin and destination
        int kind;
        bool ok;
    } cases[] = {
        // The null move: nothing on a1, or an own piece on its destination.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "a1a1", 0, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a1", 0, false},
        // Pushes need every square they cross and reach empty.
        {"4k3/8/8/8/4p3/8/4P3/4K3 w - - 0 1", "e2e4", 0, false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 0, true},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4", 0, false},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e3", 0, false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e3", 0, true},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e1e2", 0, false},
        // Captures only onto a neighbouring file, not across the board edge.
        {"4k3/8/8/8/P6p/8/8/4K3 w - - 0 1", "a4h4", 0, false},
        {"4k3/8/8/8/p7/8/7P/4K3 w - - 0 1", "h2a4", 0, false},
        {"4k3/8/8/8/8/6p1/7P/4K3 w - - 0 1", "h2g3", 0, true},
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "h2g3", 0, false},
        // En passant only onto the en-passant square, and only as its kind.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", MOVE_EN_PASSANT, true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0, false},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", MOVE_EN_PASSANT, false},
        {"4k3/8/5n2/4P3/8/8/8/4K3 w - - 0 1", "e5f6", MOVE_EN_PASSANT, false},
        {"4k3/8/5n2/4P3/8/8/8/4K3 w - - 0 1", "e5f6", 0, true},
        {"4k3/8/8/3pP3/8/8/8/3NK3 w - d6 0 1", "d1c3", MOVE_EN_PASSANT, false},
        // The last rank needs a promotion kind, and only the last rank takes one.
        {"3n3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", 0, false},
        {"3n3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", MOVE_PROMOTE_ROOK, true},
        {"3n3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8", MOVE_PROMOTE_QUEEN, true},
        {"3n3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8", 0, false},
        {"3n3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7f8", MOVE_PROMOTE_QUEEN, false},
        {"3k4/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8", MOVE_PROMOTE_QUEEN, false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e3", MOVE_PROMOTE_QUEEN, false},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h8", MOVE_PROMOTE_QUEEN, false},
        // Castling: the right, the king and rook at home, the path empty and
        // unattacked, and the king not in check.
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLE, true},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 0, false},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4r1k1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/8/4K1B1 w K - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLE, true},
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", MOVE_CASTLE, false},
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLE, true},
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLE, false},
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", "e1c1", MOVE_CASTLE, false},
        // The castling kind belongs to the king's two-square move alone.
        {"4k3/8/8/8/8/8/K7/4Q2R w K - 0 1", "e1g1", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h5", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1e2", MOVE_CASTLE, false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e3", MOVE_CASTLE, false},
        // Kind 2 is never a move.
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h5", 2, false},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h5", 0, true},
        // Sliders need a clear line.
        {"4k3/8/8/8/7n/8/8/4K2R w - - 0 1", "h1h5", 0, false},
        {"4k3/8/8/8/7n/8/8/4K2R w - - 0 1", "h1h4", 0, true},
        {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "a1h8", 0, true},
        {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "a1a8", 0, false},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1h8", 0, true},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1b3", 0, false},
        // The king avoids attacked squares; nothing lands on the enemy king.
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2", 0, false},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d1", 0, false},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1f1", 0, true},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", 0, true},
        {"8/8/8/8/8/6k1/8/4KN2 w - - 0 1", "f1g3", 0, false},
        {"8/8/8/8/8/6k1/8/4KN2 w - - 0 1", "f1h2", 0, true},
        // Pawns on their first or last rank do not move.
        {"P3k3/8/8/8/8/8/8/4K2P w - - 0 1", "h1h2", 0, false},
        {"P3k3/8/8/8/8/8/8/4K2P w - - 0 1", "h1h3", 0, false},
        // Only the side to move's pieces move.
        {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", "e2e1", 0, false},
    };
    for (const Case& c : cases) {
        const Move m = make_move_bits(sq(c.move), sq(c.move + 2), c.kind);
        set_up(c.fen);
        compute_attack_info();
        EXPECT_EQ(move_is_pseudo_legal_white(m), c.ok) << c.fen << " " << c.move << " kind " << c.kind;
        set_up(flip_fen(c.fen));
        compute_attack_info();
        EXPECT_EQ(move_is_pseudo_legal_black(flip_move(m)), c.ok) << flip_fen(c.fen) << " " << c.move;
    }
}

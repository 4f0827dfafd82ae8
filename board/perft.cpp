#include "board/perft.h"

#include "board/attacks.h"
#include "board/gen_common.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/state.h"

MoveListEntry* gen_all_moves(MoveListEntry* list, MoveListEntry* list_end) {
    const bool white = position.side_to_move;
    const PlyState* st = current_ply;
    if (white ? st->white_king_checkers : st->black_king_checkers) return gen_evasions(list, list_end);
    MoveListEntry* end = gen_captures(list, list_end, ~Bitboard(0));
    return gen_quiet_moves(end, list_end);
}

bool make_if_legal(Move m) {
    const bool white = position.side_to_move;
    if (white) make_move_white(m);
    else make_move_black(m);
    compute_attack_info();
    if (white ? current_ply->white_king_checkers : current_ply->black_king_checkers) {
        unmake_last_move(m);
        return false;
    }
    return true;
}

namespace {

using namespace board_detail;

// Whether side S's king stands attacked: the checker test of the attack
// maps, asked from the king's square alone (a slider sees the king exactly
// when the king, looking the same way, sees the slider). A missing king is
// never attacked, as in the attack maps.
template <Side S>
bool king_attacked() {
    using I = SideInfo<S>;
    using E = SideInfo<opposite(S)>;
    const Bitboard* bb = position.piece_bb;
    if (!bb[I::KING]) return false;
    const int k = I::king_square();
    return (knight_attacks[k] & bb[E::KNIGHT]) || (E::pawn_attackers(k) & bb[E::PAWN]) ||
           (king_attacks[k] & bb[E::KING]) ||
           (bishop_attacks(k) & (bb[E::LIGHT_BISHOP] | bb[E::DARK_BISHOP] | bb[E::QUEEN])) ||
           (rook_attacks(k) & (bb[E::ROOK] | bb[E::QUEEN]));
}

// Every move is made and unmade, the leaves too; only the child positions
// that are searched further need their attack maps, which the generators
// read.
template <Side S>
uint64_t perft_side(int depth) {
    using I = SideInfo<S>;
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    // Out of check, a move of another piece than the king (en passant
    // aside) can expose the king only along a line through its origin.
    const bool in_check = I::own_checkers(current_ply) != 0;
    const Bitboard king_lines = diagonals_through[I::king_square()] | orthogonals_through[I::king_square()];
    uint64_t leaves = 0;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        const bool must_test = in_check || position.board[move_from(m)] == I::KING ||
                               move_kind(m) == MOVE_EN_PASSANT || (king_lines & square_bit[move_from(m)]);
        make_move<S>(m);
        if (!must_test || !king_attacked<S>()) {
            if (depth == 1) {
                ++leaves;
            } else {
                compute_attack_info();
                leaves += perft_side<opposite(S)>(depth - 1);
            }
        }
        unmake_move<S>(m);
    }
    return leaves;
}

}  // namespace

uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    return position.side_to_move ? perft_side<WHITE>(depth) : perft_side<BLACK>(depth);
}

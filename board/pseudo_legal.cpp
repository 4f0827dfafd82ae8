#include "board/pseudo_legal.h"

#include "board/gen_common.h"

using namespace board_detail;

namespace {

// A stored move may come from another position that shares the table slot,
// so every bit of it is checked against the board: make trusts the kind (a
// castling kind moves a rook, a promotion kind turns the piece into a pawn
// on unmake), so each kind is accepted only for the piece and squares that
// the generators give it.
template <Side S>
bool pseudo_legal(Move m) {
    using I = SideInfo<S>;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    const PieceCode* board = position.board;
    const PlyState* st = current_ply;
    const Bitboard to_bb = square_bb(to);

    const PieceCode p = board[from];
    if (!p || (p & BLACK_OFFSET) != I::OFFSET) return false;
    const PieceCode victim = board[to];
    if (victim && ((victim & BLACK_OFFSET) == I::OFFSET || victim == I::ENEMY_KING)) return false;

    if (p == I::PAWN) {
        // Pawns on their own first or last rank (only in reported set-ups)
        // do not move.
        if (!(square_bb(from) & I::MOVING_PAWN_RANKS)) return false;
        const bool promotes = (to_bb & I::LAST_RANK) != 0;
        if (promotes != (kind >= MOVE_PROMOTE_KNIGHT)) return false;
        const bool diagonal = (I::pawn_attackers(to) & square_bb(from)) != 0;
        if (kind == MOVE_EN_PASSANT) return diagonal && st->ep_square && to == st->ep_square;
        if (kind == MOVE_CASTLE || kind == 2) return false;
        if (diagonal) return victim != EMPTY;
        if (victim) return false;
        if (from + I::UP == to) return true;
        return from + 2 * I::UP == to && (square_bb(from) & I::START_RANK) && !board[from + I::UP];
    }

    const Bitboard enemy_attacks = I::enemy_attacks(st);
    if (kind == MOVE_CASTLE) {
        // Only the king from its start square, out of check, with the rook
        // on the corner and the right kept; the squares it crosses and
        // lands on empty and unattacked.
        constexpr int E = I::WHITE_SIDE ? 4 : 60;
        constexpr uint8_t SHORT = I::WHITE_SIDE ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
        constexpr uint8_t LONG = I::WHITE_SIDE ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG;
        if (p != I::KING || from != E || (enemy_attacks & square_bb(E))) return false;
        const Bitboard occupied = position.occupied;
        if (to == E + 2) {
            const Bitboard path = square_bb(E + 1) | square_bb(E + 2);
            return (st->castling & SHORT) && board[E + 3] == I::ROOK && !((occupied | enemy_attacks) & path);
        }
        if (to == E - 2) {
            const Bitboard path = square_bb(E - 1) | square_bb(E - 2);
            return (st->castling & LONG) && board[E - 4] == I::ROOK && !(occupied & (path | square_bb(E - 3))) &&
                   !(enemy_attacks & path);
        }
        return false;
    }
    if (kind != MOVE_NORMAL) return false;

    switch (p) {
        case I::KNIGHT: return (knight_attacks[from] & to_bb) != 0;
        case I::LIGHT_BISHOP:
        case I::DARK_BISHOP: return (bishop_attacks(from) & to_bb) != 0;
        case I::ROOK: return (rook_attacks(from) & to_bb) != 0;
        case I::QUEEN: return (queen_attacks(from) & to_bb) != 0;
        case I::KING: return (king_attacks[from] & to_bb & ~enemy_attacks) != 0;
        default: return false;
    }
}

}  // namespace

bool move_is_pseudo_legal_white(Move m) { return pseudo_legal<WHITE>(m); }
bool move_is_pseudo_legal_black(Move m) { return pseudo_legal<BLACK>(m); }

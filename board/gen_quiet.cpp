/*
 * Lists castling, the moves to empty squares and the under-promotions, capturing ones included,
 * each with its history value as ordering key. Moves that attack the enemy king from their
 * destination also get a marker bit, found by looking outward from that king once instead of from
 * each destination. The side to move is expected not to be in check: castling does not test the
 * king's own square, and gen_evasions calls this only when there are no checkers. Enemy attacks
 * come from current_ply and must be filled in beforehand.
 */
#include "board/gen_common.h"
#include "board/movegen.h"
#include "search/history.h"

using namespace board_detail;

namespace {

// Covers only checks by the moved piece itself; a check discovered by moving out of a line, or
// given by the rook in castling, is not marked.
constexpr MoveListEntry DIRECT_CHECK = ENTRY_MARKER;

template <Side S>
MoveListEntry* gen_quiet_side(MoveListEntry* list, MoveListEntry* list_end) {
    using I = SideInfo<S>;
    ListWriter w(list, list_end);
    const PlyState* st = current_ply;
    const PieceCode* board = position.board;
    const Bitboard* bb = position.piece_bb;
    const Bitboard occupied = position.occupied, empty = ~occupied;
    const Bitboard enemy_attacks = I::enemy_attacks(st);
    const Bitboard enemy_king = bb[I::ENEMY_KING];
    const int ek = I::enemy_king_square();
    // The history value goes to the upper half, so 300 becomes 0x012c0000 and the low 16 bits stay
    // clear for the move.
    auto key = [](PieceCode p, int to) { return uint32_t(history_table[p][to]) << 16; };

    // Castling: the rights, and the king and rook really on their squares.
    constexpr int E = I::WHITE_SIDE ? 4 : 60;
    constexpr uint8_t SHORT = I::WHITE_SIDE ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
    constexpr uint8_t LONG = I::WHITE_SIDE ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG;
    if (board[E] == I::KING) {
        const Bitboard fg = square_bb(E + 1) | square_bb(E + 2);
        if ((st->castling & SHORT) && board[E + 3] == I::ROOK && !((occupied | enemy_attacks) & fg))
            w.put(entry(E, E + 2, MOVE_CASTLE, key(I::KING, E + 2)));
        const Bitboard cd = square_bb(E - 1) | square_bb(E - 2);
        // The b-file square must be empty for the rook to pass but may be attacked, since the king
        // does not cross it. For White that is square 1, while 2 and 3 must be both empty and
        // unattacked.
        if ((st->castling & LONG) && board[E - 4] == I::ROOK && !(occupied & (cd | square_bb(E - 3))) &&
            !(enemy_attacks & cd))
            w.put(entry(E, E - 2, MOVE_CASTLE, key(I::KING, E - 2)));
    }

    // Lines from the enemy king over the current occupancy mark direct checks.
    const Bitboard straight_lines = enemy_king ? rook_attacks(ek) : 0;
    const Bitboard diagonal_lines = enemy_king ? bishop_attacks(ek) : 0;
    // With no enemy king on the board the masks are all 0, so nothing is marked.
    const Bitboard knight_checks = enemy_king ? knight_attacks[ek] : 0;
    // Pawn attacks run one way only, so this has to be the set of squares from which this side's
    // pawns hit the king.
    const Bitboard pawn_checks = enemy_king ? I::pawn_attackers(ek) : 0;
    auto mark = [](Bitboard checks, int to) { return (checks >> to) & 1 ? DIRECT_CHECK : 0; };

    const Bitboard pawns = I::pawns();
    for (Bitboard t = I::push(pawns & ~I::SEVENTH_RANK) & empty; t;) {
        const int to = pop_lowest(t);
        const int from = to - I::UP, two = to + I::UP;
        // The start-rank pawn's first square is known to be empty from the loop; only the second
        // needs a look.
        if ((square_bb(from) & I::START_RANK) && !board[two])
            w.put(entry(from, two, MOVE_NORMAL, key(I::PAWN, two) | mark(pawn_checks, two)));
        w.put(entry(from, to, MOVE_NORMAL, key(I::PAWN, to) | mark(pawn_checks, to)));
    }

    auto piece_moves = [&](Bitboard pieces, auto attacks_from, Bitboard checks) {
        for (; pieces;) {
            const int from = pop_lowest(pieces);
            const PieceCode p = board[from];
            for (Bitboard t = attacks_from(from) & empty; t;) {
                const int to = pop_lowest(t);
                w.put(entry(from, to, MOVE_NORMAL, key(p, to) | mark(checks, to)));
            }
        }
    };
    // A queen checks along both kinds of line, so its mask is the union of the two.
    piece_moves(bb[I::QUEEN], [](int s) { return queen_attacks(s); }, straight_lines | diagonal_lines);
    piece_moves(bb[I::ROOK], [](int s) { return rook_attacks(s); }, straight_lines);
    piece_moves(bb[I::LIGHT_BISHOP] | bb[I::DARK_BISHOP], [](int s) { return bishop_attacks(s); }, diagonal_lines);
    if (bb[I::KING]) {
        const int from = I::king_square();
        for (Bitboard t = king_attacks[from] & empty & ~enemy_attacks; t;) {
            const int to = pop_lowest(t);
            // No marker here, as a king cannot give direct check.
            w.put(entry(from, to, MOVE_NORMAL, key(I::KING, to)));
        }
    }
    piece_moves(bb[I::KNIGHT], [](int s) { return knight_attacks[s]; }, knight_checks);

    // Under-promotions; the queen and the checking knight are captures' work.
    const Bitboard victims = bb[I::ENEMY] & ~enemy_king;
    auto under_promotions = [&](int from, int to) {
        const uint32_t k = key(I::PAWN, to);
        // A knight that would attack the enemy king is left out here; the rook and bishop are
        // listed without a marker even when they give check.
        if (!(knight_attacks[to] & enemy_king)) w.put(entry(from, to, MOVE_PROMOTE_KNIGHT, k));
        w.put(entry(from, to, MOVE_PROMOTE_ROOK, k));
        w.put(entry(from, to, MOVE_PROMOTE_BISHOP, k));
    };
    for (Bitboard p = pawns & I::SEVENTH_RANK; p;) {
        const int from = pop_lowest(p);
        const int push = from + I::UP;
        if (!board[push]) under_promotions(from, push);
        // The file tests stop a capture from wrapping round the board edge. A white pawn on a7
        // (48) has push 56, and 55 would be h7; a black pawn on h2 (15) has push 7, and 8 would be
        // a2.
        if (file_of(from) != 0 && (victims & square_bb(push - 1))) under_promotions(from, push - 1);
        if (file_of(from) != 7 && (victims & square_bb(push + 1))) under_promotions(from, push + 1);
    }
    return w.finish();
}

}  // namespace

MoveListEntry* gen_quiet_moves_white(MoveListEntry* list, MoveListEntry* list_end) {
    return gen_quiet_side<WHITE>(list, list_end);
}

MoveListEntry* gen_quiet_moves_black(MoveListEntry* list, MoveListEntry* list_end) {
    return gen_quiet_side<BLACK>(list, list_end);
}

MoveListEntry* gen_quiet_moves(MoveListEntry* list, MoveListEntry* list_end) {
    return position.side_to_move ? gen_quiet_moves_white(list, list_end) : gen_quiet_moves_black(list, list_end);
}

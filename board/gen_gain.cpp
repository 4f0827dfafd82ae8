/*
 * Lists the non-capturing moves whose gain_table value reaches a threshold, leaving out promotions
 * and castling. Each entry holds the gain in its upper 16 bits and the move below, so one
 * descending sort of whole entries puts them in order. King steps are filtered by the enemy attack
 * map in current_ply, which must be up to date before the call.
 */
#include "board/gen_common.h"
#include "board/movegen.h"
#include "eval/evaluate.h"

using namespace board_detail;

namespace {

template <Side S>
MoveListEntry* gen_gain_side(MoveListEntry* list, MoveListEntry* list_end, int32_t threshold) {
    using I = SideInfo<S>;
    ListWriter w(list, list_end);
    const PieceCode* board = position.board;
    const Bitboard* bb = position.piece_bb;
    const Bitboard empty = ~position.occupied;

    auto consider = [&](PieceCode p, int from, int to) {
        const Move m = make_move_bits(from, to);
        const int16_t gain = gain_table[gain_cell(p, m)];
        // The threshold test is signed, but what is stored is the 16-bit pattern: 25 becomes
        // 0x0019 and -3 becomes 0xfffd, which sorts first. Negative gains get in only under a
        // negative threshold.
        if (gain >= threshold) w.put((MoveListEntry(uint16_t(gain)) << 16) | m);
    };
    auto piece_moves = [&](Bitboard pieces, auto attacks_from) {
        for (; pieces;) {
            const int from = pop_lowest(pieces);
            const PieceCode p = board[from];
            for (Bitboard t = attacks_from(from) & empty; t;) consider(p, from, pop_lowest(t));
        }
    };

    // Pushes without promotion, by the single push's destination; from the
    // start rank the double push first.
    for (Bitboard t = I::push(I::pawns() & ~I::SEVENTH_RANK) & empty; t;) {
        const int to = pop_lowest(t);
        const int from = to - I::UP;
        // The loop has already shown the first square to be empty, so only the second is tested: a
        // white pawn on 12 gives to = 20 and looks at 28.
        if ((square_bb(from) & I::START_RANK) && !board[to + I::UP]) consider(I::PAWN, from, to + I::UP);
        consider(I::PAWN, from, to);
    }
    piece_moves(bb[I::KNIGHT], [](int s) { return knight_attacks[s]; });
    piece_moves(bb[I::LIGHT_BISHOP], [](int s) { return bishop_attacks(s); });
    piece_moves(bb[I::DARK_BISHOP], [](int s) { return bishop_attacks(s); });
    piece_moves(bb[I::ROOK], [](int s) { return rook_attacks(s); });
    piece_moves(bb[I::QUEEN], [](int s) { return queen_attacks(s); });
    // Without a king on the board its recorded square means nothing, so the bitboard is asked
    // first.
    if (bb[I::KING]) {
        const int from = I::king_square();
        for (Bitboard t = king_attacks[from] & empty & ~I::enemy_attacks(current_ply); t;)
            consider(I::KING, from, pop_lowest(t));
    }

    MoveListEntry* end = w.finish();
    // By gain (a negative gain's bits sort above every positive one), then
    // origin, then destination.
    sort_entries_descending(list, end);
    return end;
}

}  // namespace

MoveListEntry* gen_gain_moves_white(MoveListEntry* list, MoveListEntry* list_end, int32_t threshold) {
    return gen_gain_side<WHITE>(list, list_end, threshold);
}

MoveListEntry* gen_gain_moves_black(MoveListEntry* list, MoveListEntry* list_end, int32_t threshold) {
    return gen_gain_side<BLACK>(list, list_end, threshold);
}

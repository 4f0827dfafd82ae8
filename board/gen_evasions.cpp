/*
 * Writes the replies to a check as a zero-terminated list of keyed moves, reading the board from
 * position and the checkers and enemy attacks from current_ply, which must already be filled for
 * this position. King steps come first; a double check ends there, otherwise captures of the
 * checker and moves onto the line between follow. Pins are not consulted, so an entry for another
 * piece may still expose the king.
 */
#include "board/gen_common.h"
#include "board/movegen.h"

using namespace board_detail;

namespace {

constexpr uint32_t EN_PASSANT_KEY = 0xb0100000;
constexpr uint32_t CAPTURE_QUEEN_BONUS = 0x20000000;

template <Side S>
MoveListEntry* gen_evasions_side(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets) {
    using I = SideInfo<S>;
    const PlyState* st = current_ply;
    const PieceCode* board = position.board;
    const Bitboard* bb = position.piece_bb;
    const Bitboard checkers = I::own_checkers(st);

    if (!checkers) {
        // Not in check after all: the ordinary moves, kept to targets.
        MoveListEntry* end = I::WHITE_SIDE ? gen_captures_white(list, list_end, targets & bb[I::ENEMY])
                                           : gen_captures_black(list, list_end, targets & bb[I::ENEMY]);
        // Quiet moves are written from end onward and packed in place; keep never runs ahead of e,
        // so no unread entry is overwritten.
        MoveListEntry* keep = end;
        MoveListEntry* quiet_end = I::WHITE_SIDE ? gen_quiet_moves_white(end, list_end) : gen_quiet_moves_black(end, list_end);
        for (MoveListEntry* e = end; e < quiet_end; ++e)
            if ((targets >> move_to(Move(*e & ENTRY_MOVE_MASK))) & 1) *keep++ = *e;
        *keep = 0;
        return keep;
    }

    ListWriter w(list, list_end);
    // The enemy king is never a destination.
    targets &= ~bb[I::ENEMY_KING];
    const int k = I::king_square();
    const uint32_t* king_row = capture_order[I::KING - 1];
    const int c = lowest_square(checkers);

    // King steps: off the checking lines. A pawn's attack reaches no
    // further, nor does an enemy king's in a set-up position with the kings
    // side by side.
    auto steps_from = [&](int checker) {
        // A king on e4 checked by a rook on e8 itself shields e3, so the step there has to be
        // ruled out by the line and not by what the rook attacks now.
        const PieceCode p = board[checker];
        return p == I::ENEMY_PAWN || p == I::ENEMY_KING ? king_attacks[k] : king_evasion_mask[k][checker];
    };
    Bitboard steps = steps_from(c);
    // Clearing the lowest bit leaves the second checker, or 0 in a single check.
    const Bitboard second = checkers & (checkers - 1);
    if (second) steps &= steps_from(lowest_square(second));
    steps &= ~I::enemy_attacks(st) & ~bb[I::OWN] & targets;
    if (bb[I::KING])
        for (Bitboard t = steps; t;) {
            const int to = pop_lowest(t);
            w.put(entry(k, to, MOVE_NORMAL, king_row[board[to]]));
        }
    // Taking or blocking one checker would leave the other giving check.
    if (second) return w.finish();

    // Covers the checker's square as well as those between, so the moves below need no test for
    // own pieces.
    const Bitboard line = targets & interposition_mask[k][c];
    if (!line) return w.finish();
    const Bitboard pawns = I::pawns();
    const uint32_t* pawn_row = capture_order[I::PAWN - 1];

    // A promotion gives four entries; only the queen's carries a key.
    auto pawn_move = [&](int from, int to, uint32_t key, uint32_t queen_key) {
        if (square_bb(to) & I::LAST_RANK) {
            w.put(entry(from, to, MOVE_PROMOTE_QUEEN, queen_key));
            w.put(entry(from, to, MOVE_PROMOTE_KNIGHT, 0));
            w.put(entry(from, to, MOVE_PROMOTE_ROOK, 0));
            w.put(entry(from, to, MOVE_PROMOTE_BISHOP, 0));
        } else {
            w.put(entry(from, to, MOVE_NORMAL, key));
        }
    };

    // Pawn captures of the checker and en passant: the taker on the a-side
    // file first, which is the lower square for both colours.
    if (line & square_bb(c)) {
        const uint32_t key = pawn_row[board[c]];
        for (Bitboard from = pawns & I::pawn_attackers(c); from;)
            pawn_move(pop_lowest(from), c, key, key + CAPTURE_QUEEN_BONUS);
    }
    // 0 means no en passant square. The pawn taken must be the checker itself: for White with ep
    // 44 (e6) it stands on 44 - 8 = 36 (e5), and targets is tested against that square, not
    // against ep.
    if (const int ep = st->ep_square) {
        if (line & square_bb(ep - I::UP))
            for (Bitboard from = pawns & I::pawn_attackers(ep); from;)
                w.put(entry(pop_lowest(from), ep, MOVE_EN_PASSANT, EN_PASSANT_KEY));
    }

    // A push cannot capture, so the checker's square is dropped.
    const Bitboard between = line & ~bb[I::ENEMY];
    const uint32_t pawn_block = pawn_row[EMPTY];
    for (Bitboard t = I::push(pawns) & between; t;) {
        const int to = pop_lowest(t);
        pawn_move(to - I::UP, to, pawn_block, pawn_block);
    }
    // The square stepped over must be empty too; the landing square already is, being in between.
    const Bitboard empty = ~position.occupied;
    for (Bitboard t = I::push(I::push(pawns & I::START_RANK) & empty) & between; t;) {
        const int to = pop_lowest(t);
        w.put(entry(to - 2 * I::UP, to, MOVE_NORMAL, pawn_block));
    }

    auto piece_moves = [&](Bitboard pieces, auto attacks_from) {
        for (; pieces;) {
            const int from = pop_lowest(pieces);
            const uint32_t* row = capture_order[board[from] - 1];
            for (Bitboard t = attacks_from(from) & line; t;) {
                const int to = pop_lowest(t);
                // Only the checker's square can hold a victim; other destinations take the EMPTY
                // column of the mover's row.
                w.put(entry(from, to, MOVE_NORMAL, row[to == c ? int(board[c]) : int(EMPTY)]));
            }
        }
    };
    piece_moves(bb[I::KNIGHT], [](int s) { return knight_attacks[s]; });
    piece_moves(bb[I::LIGHT_BISHOP] | bb[I::DARK_BISHOP], [](int s) { return bishop_attacks(s); });
    piece_moves(bb[I::ROOK], [](int s) { return rook_attacks(s); });
    piece_moves(bb[I::QUEEN], [](int s) { return queen_attacks(s); });
    return w.finish();
}

}  // namespace

MoveListEntry* gen_evasions_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets) {
    return gen_evasions_side<WHITE>(list, list_end, targets);
}

MoveListEntry* gen_evasions_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets) {
    return gen_evasions_side<BLACK>(list, list_end, targets);
}

// A nonzero side_to_move means White; the full mask leaves destinations unrestricted.
MoveListEntry* gen_evasions(MoveListEntry* list, MoveListEntry* list_end) {
    return position.side_to_move ? gen_evasions_white(list, list_end, ~Bitboard(0))
                                 : gen_evasions_black(list, list_end, ~Bitboard(0));
}

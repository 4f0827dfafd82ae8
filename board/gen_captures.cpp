/*
 * Writes one side's captures, en-passant takes and promotions to a move list, each with a sort key
 * looked up by attacker and victim. init_capture_order must have run first, or the keys taken from
 * the table are zero. The attack map of the current record serves as a filter and so must belong
 * to the position. Whether a move leaves the own king attacked is not tested here. En passant and
 * promotions by a push are written whatever targets the caller passes.
 */
#include "board/gen_common.h"
#include "board/movegen.h"

using namespace board_detail;

// The row is the attacker's piece code minus 1, the column the code on the destination, with 0 for
// an empty square.
uint32_t capture_order[15][16];

namespace {

// By attacker kind (pawn, knight, bishop, rook, queen, king) and target
// (empty, pawn, knight, bishop, rook, queen, king). High key byte: most
// valuable victim first, then least valuable attacker; second byte 0x20 when
// the victim is worth more than the attacker, 0x10 when it is worth as much.
constexpr uint32_t ORDER_VALUES[6][7] = {
    {0x06008000, 0xb0100000, 0xb8200000, 0xc0200000, 0xc8200000, 0xd0200000, 0},
    {0x05008000, 0xaf000000, 0xb7100000, 0xbf100000, 0xc7200000, 0xcf200000, 0},
    {0x04008000, 0xae000000, 0xb6100000, 0xbe100000, 0xc6200000, 0xce200000, 0},
    {0x03008000, 0xad000000, 0xb5000000, 0xbd000000, 0xc5100000, 0xcd200000, 0},
    {0x02008000, 0xac000000, 0xb4000000, 0xbc000000, 0xc4000000, 0xcc100000, 0},
    {0x07000000, 0xab000000, 0xb3000000, 0xbb000000, 0xc3000000, 0xcb000000, 0},
};

// Row of ORDER_VALUES by the kind bits of a piece code (0 and 8 unused).
constexpr int ORDER_ROW[8] = {-1, 0, 1, 5, 2, 2, 3, 4};

// Equal to pawn takes pawn; the destination is empty, so a table look-up would give the low key of
// a quiet move.
constexpr uint32_t EN_PASSANT_KEY = 0xb0100000;
// Sorts above every plain capture, the highest of which is pawn takes queen at 0xd0.
constexpr uint32_t PUSH_QUEEN_KEY = 0xd8000000;
// Falls between pawn takes bishop (0xc0) and king takes rook (0xc3).
constexpr uint32_t PUSH_KNIGHT_KEY = 0xc2000000;
// Added to the capture's own key: taking a queen gives 0xd0 + 0x28 = 0xf8, which still fits the
// top byte.
constexpr uint32_t CAPTURE_QUEEN_BONUS = 0x28000000;
constexpr uint32_t CAPTURE_KNIGHT_BONUS = 0x1a000000;

template <Side S>
MoveListEntry* gen_captures_side(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets) {
    using I = SideInfo<S>;
    ListWriter w(list, list_end);
    const PlyState* st = current_ply;
    const PieceCode* board = position.board;
    const Bitboard* bb = position.piece_bb;
    const Bitboard enemy_king = bb[I::ENEMY_KING];
    // The enemy king is never a target: a move onto it cannot be made.
    targets &= ~enemy_king;
    const Bitboard pawns = I::pawns();
    const uint32_t* pawn_row = capture_order[I::PAWN - 1];

    if (const int ep = st->ep_square) {
        // The taker on the h-side file (the higher square) first.
        const Bitboard takers = pawns & I::pawn_attackers(ep);
        // Clearing the lowest bit leaves something only when two pawns can take, so a single taker
        // is written once.
        if (takers & (takers - 1)) w.put(entry(highest_square(takers), ep, MOVE_EN_PASSANT, EN_PASSANT_KEY));
        if (takers) w.put(entry(lowest_square(takers), ep, MOVE_EN_PASSANT, EN_PASSANT_KEY));
    }

    // When no target is attacked, all the loops inside would come up empty. Promotions stay
    // outside this test, because a push needs no target.
    if (targets & I::own_attacks(st)) {
        // Captures on the last rank are left to the promotion loop; here they would be written as
        // plain pawn moves.
        const Bitboard pawn_targets = targets & ~I::LAST_RANK;
        for (Bitboard t = I::pawn_attacks_toward_a(pawns) & pawn_targets; t;) {
            const int to = pop_lowest(t);
            // Undoes the pawn's step: White reaches d5 (35) from e4 (28), Black reaches d3 (19)
            // from e4 (28).
            w.put(entry(I::WHITE_SIDE ? to - 7 : to + 9, to, MOVE_NORMAL, pawn_row[board[to]]));
        }
        for (Bitboard t = I::pawn_attacks_toward_h(pawns) & pawn_targets; t;) {
            const int to = pop_lowest(t);
            w.put(entry(I::WHITE_SIDE ? to - 9 : to + 7, to, MOVE_NORMAL, pawn_row[board[to]]));
        }
        auto piece_captures = [&](Bitboard pieces, auto attacks_from) {
            for (; pieces;) {
                const int from = pop_lowest(pieces);
                // Looked up for each piece, because light and dark bishops come in one set but
                // have different codes.
                const uint32_t* row = capture_order[board[from] - 1];
                for (Bitboard t = attacks_from(from) & targets; t;) {
                    const int to = pop_lowest(t);
                    w.put(entry(from, to, MOVE_NORMAL, row[board[to]]));
                }
            }
        };
        piece_captures(bb[I::KNIGHT], [](int s) { return knight_attacks[s]; });
        piece_captures(bb[I::LIGHT_BISHOP] | bb[I::DARK_BISHOP], [](int s) { return bishop_attacks(s); });
        piece_captures(bb[I::ROOK], [](int s) { return rook_attacks(s); });
        piece_captures(bb[I::QUEEN], [](int s) { return queen_attacks(s); });
        // A missing king's square reads 0, so without the test whatever stands on a1 would move as
        // a king, and an empty a1 would give row -1.
        if (bb[I::KING]) piece_captures(square_bb(I::king_square()), [](int s) { return king_attacks[s]; });
    }

    for (Bitboard p = pawns & I::SEVENTH_RANK; p;) {
        const int from = pop_lowest(p);
        const int push = from + I::UP;
        if (!board[push]) {
            w.put(entry(from, push, MOVE_PROMOTE_QUEEN, PUSH_QUEEN_KEY));
            // A knight is offered only where it gives check; rook and bishop promotions are not
            // written.
            if (knight_attacks[push] & enemy_king) w.put(entry(from, push, MOVE_PROMOTE_KNIGHT, PUSH_KNIGHT_KEY));
        }
        const int toward_a = push - 1, toward_h = push + 1;
        // The file test must come first: from a7, push - 1 is h7 (55), and for a black pawn on a2
        // it is -1.
        if (file_of(from) != 0 && (targets & square_bb(toward_a))) {
            const uint32_t key = pawn_row[board[toward_a]];
            w.put(entry(from, toward_a, MOVE_PROMOTE_QUEEN, key + CAPTURE_QUEEN_BONUS));
            if (knight_attacks[toward_a] & enemy_king)
                w.put(entry(from, toward_a, MOVE_PROMOTE_KNIGHT, key + CAPTURE_KNIGHT_BONUS));
        }
        if (file_of(from) != 7 && (targets & square_bb(toward_h))) {
            const uint32_t key = pawn_row[board[toward_h]];
            w.put(entry(from, toward_h, MOVE_PROMOTE_QUEEN, key + CAPTURE_QUEEN_BONUS));
            if (knight_attacks[toward_h] & enemy_king)
                w.put(entry(from, toward_h, MOVE_PROMOTE_KNIGHT, key + CAPTURE_KNIGHT_BONUS));
        }
    }
    return w.finish();
}

}  // namespace

void init_capture_order() {
    for (int attacker = 1; attacker < 8; ++attacker) {
        const uint32_t* values = ORDER_VALUES[ORDER_ROW[attacker]];
        for (int target = 0; target < 8; ++target) {
            if (target == 3) continue;  // a king is never captured
            // Column 0 is the empty square, hence the 1. Knight (2) takes rook (6) reads row 1,
            // column 4: 0xc7200000.
            const uint32_t value = target == 0 ? values[0] : values[1 + ORDER_ROW[target]];
            // White attackers get black target codes and the reverse; columns for own pieces stay
            // zero.
            capture_order[attacker - 1][target ? target + BLACK_OFFSET : 0] = value;
            capture_order[attacker - 1 + BLACK_OFFSET][target] = value;
        }
    }
}

// Takes the targets as given, so they should be squares of enemy pieces: a pawn would also be
// given a diagonal move onto an empty one.
MoveListEntry* gen_captures_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets) {
    return gen_captures_side<WHITE>(list, list_end, targets);
}

MoveListEntry* gen_captures_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard targets) {
    return gen_captures_side<BLACK>(list, list_end, targets);
}

// Cuts the mask down to enemy pieces, so a full board as mask asks for all captures.
MoveListEntry* gen_captures(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask) {
    return position.side_to_move ? gen_captures_white(list, list_end, mask & position.piece_bb[BLACK_PIECES])
                                 : gen_captures_black(list, list_end, mask & position.piece_bb[WHITE_PIECES]);
}

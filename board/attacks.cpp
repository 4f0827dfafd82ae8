/*
 * Rebuilds the attack maps of both sides, the checkers of each king and the pieces standing alone
 * between a slider and the enemy king, all in the current ply record. King attacks are assigned
 * first, the template then merges knights and sliders for each colour, and pawns are merged last
 * by shifting whole boards. That order is binding, because each later step adds to what the king
 * step stored. The piece boards and king squares must already match the position.
 */
#include "board/attacks.h"

#include "board/state.h"
#include "board/tables.h"

// Indexed by the blocker's square; the suffix is the slider's colour, while the blocker may belong
// to either side.
Square blocker_slider_white[64];
Square blocker_slider_black[64];

namespace {

template <Side S>
void slider_and_leaper_attacks(PlyState* st) {
    constexpr int OFFSET = S == WHITE ? 0 : BLACK_OFFSET;
    const Bitboard* bb = position.piece_bb;
    const Bitboard enemy_king = bb[(S == WHITE ? BLACK_KING : WHITE_KING)];
    const int king_sq = S == WHITE ? position.black_king_square : position.white_king_square;
    Bitboard attacks = S == WHITE ? st->white_attacks : st->black_attacks;
    Bitboard checkers = 0, blockers = 0;
    Square* slider_of = S == WHITE ? blocker_slider_white : blocker_slider_black;

    for (Bitboard b = bb[OFFSET + WHITE_KNIGHT]; b;) {
        const int s = pop_lowest(b);
        attacks |= knight_attacks[s];
        if (knight_attacks[s] & enemy_king) checkers |= square_bb(s);
    }
    // A slider that sees the king checks; one that shares its line with the
    // king pins or can discover on the single piece both rays meet.
    auto record_blocker = [&](int s, Bitboard x) {
        // With a rook on a1, a piece on a4 and the king on a8, the two rays meet on a4 alone. A
        // second piece on a6 stops the king's ray there, so x is empty and nothing is recorded.
        blockers |= x;
        if (x) slider_of[lowest_square(x)] = Square(s);
    };
    for (Bitboard b = bb[OFFSET + WHITE_LIGHT_BISHOP] | bb[OFFSET + WHITE_DARK_BISHOP]; b;) {
        const int s = pop_lowest(b);
        const Bitboard a = bishop_attacks(s);
        attacks |= a;
        if (a & enemy_king) checkers |= square_bb(s);
        else if (diagonals_through[s] & enemy_king) record_blocker(s, a & bishop_attacks(king_sq));
    }
    for (Bitboard b = bb[OFFSET + WHITE_ROOK]; b;) {
        const int s = pop_lowest(b);
        const Bitboard a = rook_attacks(s);
        attacks |= a;
        if (a & enemy_king) checkers |= square_bb(s);
        else if (orthogonals_through[s] & enemy_king) record_blocker(s, a & rook_attacks(king_sq));
    }
    for (Bitboard b = bb[OFFSET + WHITE_QUEEN]; b;) {
        const int s = pop_lowest(b);
        const Bitboard diag = bishop_attacks(s), orth = rook_attacks(s);
        attacks |= diag | orth;
        if ((diag | orth) & enemy_king) checkers |= square_bb(s);
        else if (diagonals_through[s] & enemy_king) record_blocker(s, diag & bishop_attacks(king_sq));
        else if (orthogonals_through[s] & enemy_king) record_blocker(s, orth & rook_attacks(king_sq));
    }

    if constexpr (S == WHITE) {
        st->white_attacks = attacks;
        // Merged, since an adjacent king may already be entered; the blockers are assigned because
        // this pass is their only source.
        st->black_king_checkers |= checkers;
        st->white_line_blockers = blockers;
    } else {
        st->black_attacks = attacks;
        st->white_king_checkers |= checkers;
        st->black_line_blockers = blockers;
    }
}

}  // namespace

void compute_attack_info() {
    PlyState* st = current_ply;
    const Bitboard* bb = position.piece_bb;
    const Bitboard white_king = bb[WHITE_KING], black_king = bb[BLACK_KING];
    st->white_line_blockers = 0;
    st->black_line_blockers = 0;

    // A missing king attacks nothing (its square reads 0 only to stay in range).
    st->white_attacks = white_king ? king_attacks[position.white_king_square] : 0;
    st->black_king_checkers = (st->white_attacks & black_king) ? white_king & -white_king : 0;
    st->black_attacks = black_king ? king_attacks[position.black_king_square] : 0;
    st->white_king_checkers = (st->black_attacks & white_king) ? black_king & -black_king : 0;

    slider_and_leaper_attacks<WHITE>(st);
    slider_and_leaper_attacks<BLACK>(st);

    const Bitboard white_pawns = bb[WHITE_PAWN], black_pawns = bb[BLACK_PAWN];
    // A pawn on e4 (28) attacks d5 (35) and f5 (37). Without the file masks a pawn on a4 (24)
    // would wrap to h4 (31).
    st->white_attacks |= ((white_pawns & ~FILE_A) << 7) | ((white_pawns & ~FILE_H) << 9);
    st->black_attacks |= ((black_pawns & ~FILE_H) >> 7) | ((black_pawns & ~FILE_A) >> 9);
    if (black_king)
        st->black_king_checkers |= white_pawns & pawn_attackers_white[position.black_king_square];
    // Without the test, a missing king would count as standing on a1 and a black pawn on b2 could
    // be listed as its checker.
    if (white_king)
        st->white_king_checkers |= black_pawns & pawn_attackers_black[position.white_king_square];
}

#include "board/exchange.h"
#include "board/gen_common.h"
#include "board/movegen.h"

using namespace board_detail;

namespace {

template <Side S>
bool exchange_ok(Move m) {
    return S == WHITE ? see_ok_white(m) : see_ok_black(m);
}

template <Side S>
MoveListEntry* gen_checks_side(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask) {
    using I = SideInfo<S>;
    using E = SideInfo<opposite(S)>;
    ListWriter w(list, list_end);
    const PlyState* st = current_ply;
    const PieceCode* board = position.board;
    const Bitboard* bb = position.piece_bb;
    const Bitboard enemy_king = bb[I::ENEMY_KING];
    if (!enemy_king) return w.finish();
    const int k = I::enemy_king_square();
    const Bitboard enemy = bb[I::ENEMY];
    // Destinations outside the caller's mask, never an own piece, never the
    // enemy king (a move onto it cannot be made).
    const Bitboard allowed = ~mask & ~bb[I::OWN] & ~enemy_king;
    const Bitboard blockers = S == WHITE ? st->white_line_blockers : st->black_line_blockers;
    const Bitboard enemy_attacks = I::enemy_attacks(st);

    auto put = [&](int from, int to) { w.put(make_move_bits(from, to)); };
    auto put_all = [&](int from, Bitboard targets) {
        while (targets) put(from, pop_lowest(targets));
    };

    // Discovered checks: an own piece alone between an own slider and the
    // enemy king steps off the line. No safety test.
    constexpr int TOWARD_H = I::UP + 1, TOWARD_A = I::UP - 1;
    for (Bitboard b = blockers & bb[I::OWN]; b;) {
        const int s = pop_lowest(b);
        const PieceCode p = board[s];
        if (p == I::PAWN) {
            if (!(square_bb(s) & I::MOVING_PAWN_RANKS)) continue;
            // A push stays on the line only when the line is the file.
            if (file_of(s) != file_of(k) && !(square_bb(s) & I::SEVENTH_RANK) && !board[s + I::UP]) {
                put(s, s + I::UP);
                if ((square_bb(s) & I::START_RANK) && !board[s + 2 * I::UP]) put(s, s + 2 * I::UP);
            }
            const Bitboard takes = enemy & allowed & ~I::LAST_RANK;
            if (I::pawn_attacks_toward_h(square_bb(s)) & takes) put(s, s + TOWARD_H);
            if (I::pawn_attacks_toward_a(square_bb(s)) & takes) put(s, s + TOWARD_A);
        } else if (p == I::KNIGHT) {
            put_all(s, knight_attacks[s] & allowed);
        } else if (p == I::KING) {
            // Off every line of the kind it blocks, so it cannot stay on it.
            const Bitboard off = (orthogonals_through[k] & square_bb(s)) ? off_orthogonals[k] : off_diagonals[k];
            put_all(s, king_attacks[s] & allowed & ~enemy_attacks & off);
        } else if (p == I::LIGHT_BISHOP || p == I::DARK_BISHOP) {
            put_all(s, bishop_attacks(s) & allowed);  // it can only block a rank or file
        } else if (p == I::ROOK) {
            put_all(s, rook_attacks(s) & allowed);  // it can only block a diagonal
        }
        // A queen on the line would already give check.
    }

    // Pawn captures that check; no exchange test.
    const Bitboard pawns = I::pawns();
    const Bitboard pawn_checks = I::pawn_attackers(k);
    const Bitboard checking_captures = pawn_checks & enemy & allowed & ~I::LAST_RANK;
    for (Bitboard t = I::pawn_attacks_toward_a(pawns) & checking_captures; t;) {
        const int to = pop_lowest(t);
        put(to - TOWARD_A, to);
    }
    for (Bitboard t = I::pawn_attacks_toward_h(pawns) & checking_captures; t;) {
        const int to = pop_lowest(t);
        put(to - TOWARD_H, to);
    }

    // Direct checks: the cheap guard filters first (enemy pawns and knights
    // that are not pinned to their king), then the exchange test.
    const Bitboard enemy_pawns = bb[I::ENEMY_PAWN] & ~blockers;
    const Bitboard pawn_guard = E::pawn_attacks_toward_a(enemy_pawns) | E::pawn_attacks_toward_h(enemy_pawns);
    Bitboard knight_guard = 0;
    for (Bitboard n = bb[E::KNIGHT] & ~blockers; n;) knight_guard |= knight_attacks[pop_lowest(n)];
    const Bitboard diagonal_checks = bishop_attacks(k), straight_checks = rook_attacks(k);
    auto direct = [&](Bitboard pieces, auto attacks_from, Bitboard checks, Bitboard guarded) {
        const Bitboard targets = checks & allowed & ~guarded;
        for (; pieces;) {
            const int from = pop_lowest(pieces);
            for (Bitboard t = attacks_from(from) & targets; t;) {
                const Move m = make_move_bits(from, pop_lowest(t));
                if (exchange_ok<S>(m)) w.put(m);
            }
        }
    };
    direct(bb[I::QUEEN], [](int s) { return queen_attacks(s); }, diagonal_checks | straight_checks,
           pawn_guard | knight_guard);
    direct(bb[I::ROOK], [](int s) { return rook_attacks(s); }, straight_checks, pawn_guard | knight_guard);
    direct(bb[I::LIGHT_BISHOP] | bb[I::DARK_BISHOP], [](int s) { return bishop_attacks(s); }, diagonal_checks,
           pawn_guard);
    direct(bb[I::KNIGHT], [](int s) { return knight_attacks[s]; }, knight_attacks[k], pawn_guard);

    // Pawn pushes onto the two squares from which a pawn checks, first the
    // one toward the h-file: written when the pawn is backed up there (the
    // square is attacked, or a rook or queen stands behind it on its file)
    // and the exchange test passes.
    const int relative_rank = S == WHITE ? rank_of(k) : 7 - rank_of(k);
    auto push_check = [&](int to) {
        if (board[to]) return;
        int from = to - I::UP;
        if (board[from] != I::PAWN) {
            if (relative_rank != 4 || board[from]) return;
            from -= I::UP;
            if (board[from] != I::PAWN) return;
        }
        const Bitboard backers = bb[I::ROOK] | bb[I::QUEEN];
        const bool backed = (I::own_attacks(st) & square_bb(to)) ||
                            (line_lookup(LINE_FILE, from, position.occupied_rot90) & backers);
        const Move m = make_move_bits(from, to);
        if (backed && exchange_ok<S>(m)) w.put(m);
    };
    if (relative_rank >= 3) {
        if (file_of(k) != 7) push_check(k - I::UP + 1);
        if (file_of(k) != 0) push_check(k - I::UP - 1);
    }
    return w.finish();
}

}  // namespace

MoveListEntry* gen_checks_white(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask) {
    return gen_checks_side<WHITE>(list, list_end, mask);
}

MoveListEntry* gen_checks_black(MoveListEntry* list, MoveListEntry* list_end, Bitboard mask) {
    return gen_checks_side<BLACK>(list, list_end, mask);
}

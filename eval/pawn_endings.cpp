#include "eval/pawn_endings.h"

#include "board/state.h"
#include "board/tables.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/score.h"
#include "eval/side_geometry.h"

namespace {

using namespace side_geometry;

// A pawn that outruns the enemy king, or walks in behind its own, is worth
// this much by how far it has come.
constexpr int RUNNER_PER_RANK = 50;
constexpr int RUNNER_BASE = 150;
// A won king-and-pawn ending: the closer the pawn is to promotion, the
// better, and always far more than any drawn one.
constexpr int KPK_WON_PER_RANK = 75;
constexpr int KPK_WON_BASE = 250;

// The squares of side X's relative ranks k..7 (k within 0..7).
template <Side X>
Bitboard relative_ranks_from(int k) { return X == WHITE ? ranks_at_or_above[k] : ranks_at_or_below[7 - k]; }

// The furthest relative rank among side X's runners with side M to move, 0
// when it has none. On each file of a passed pawn only the most advanced
// pawn races. It runs when its own king already stands in the queening
// zone, or when nothing of its own blocks its file and the enemy king stands
// outside the pawn's square.
template <Side X, Side M>
int furthest_runner(unsigned passed_files) {
    const Bitboard* bb = position.piece_bb;
    const Bitboard pawns = bb[SideTraits<X>::PAWN];
    const Bitboard own = bb[SideTraits<X>::OWN];
    const Bitboard own_king = bb[SideTraits<X>::KING];
    const Bitboard enemy_king = bb[SideTraits<opposite(X)>::KING];
    const Bitboard* zone = X == WHITE ? queening_zone_white : queening_zone_black;
    const Bitboard* outside = X == WHITE ? (M == WHITE ? outside_square_white_wtm : outside_square_white_btm)
                                         : (M == WHITE ? outside_square_black_wtm : outside_square_black_btm);
    int furthest = 0;
    for (passed_files &= 0xff; passed_files; passed_files &= passed_files - 1) {
        const Bitboard on_file = pawns & (FILE_A << __builtin_ctz(passed_files));
        if (!on_file) continue;
        const int s = most_advanced<X>(on_file);
        const bool runs = (zone[s] & own_king) || (!(file_ahead<X>(s) & own) && (outside[s] & enemy_king));
        if (runs && relative_rank<X>(s) > furthest) furthest = relative_rank<X>(s);
    }
    return furthest;
}

// Side X's king steps; a missing king (a bad set-up) attacks nothing.
template <Side X>
Bitboard king_steps() {
    using I = SideTraits<X>;
    return position.piece_bb[I::KING] ? king_attacks[I::king_square()] : 0;
}

// The checkers of side X's king: enemy pawns, and the enemy king beside it.
// A missing king has none.
template <Side X>
Bitboard king_checkers() {
    using I = SideTraits<X>;
    if (!position.piece_bb[I::KING]) return 0;
    Bitboard checkers = position.piece_bb[I::ENEMY_PAWN] & SideTraits<opposite(X)>::pawn_attackers(I::king_square());
    if (king_steps<opposite(X)>() & position.piece_bb[I::KING]) checkers |= square_bb(I::enemy_king_square());
    return checkers;
}

// Pawn and king attacks, and the checks they give; kings side by side count
// as checking each other. There are no sliders, so no line blockers.
void fill_attack_maps(PlyState* st) {
    st->white_attacks = king_steps<WHITE>() | pawn_attack_set<WHITE>(position.piece_bb[WHITE_PAWN]);
    st->black_attacks = king_steps<BLACK>() | pawn_attack_set<BLACK>(position.piece_bb[BLACK_PAWN]);
    st->white_king_checkers = king_checkers<WHITE>();
    st->black_king_checkers = king_checkers<BLACK>();
    st->white_line_blockers = 0;
    st->black_line_blockers = 0;
}

// Side A leads by t (side M to move's view, so t > 0 when A == M), or A has
// the one pawn of king and pawn against king. Without a
// pawn A cannot win; a rook pawn whose queening corner the defending king
// holds is a draw; king and one pawn against king is settled exactly.
template <Side A, Side M>
int32_t settle_lead(int32_t t, const PlyState* st) {
    const Bitboard* bb = position.piece_bb;
    const Bitboard pawns = bb[SideTraits<A>::PAWN];
    if (!pawns) return 0;
    const Bitboard defending_king = bb[SideTraits<opposite(A)>::KING];
    constexpr int H_CORNER = A == WHITE ? 63 : 7;
    constexpr int A_CORNER = A == WHITE ? 56 : 0;
    if (!(pawns & ~FILE_H) && (defending_king & (square_bb(H_CORNER) | king_attacks[H_CORNER]))) t = 0;
    if (!(pawns & ~FILE_A) && (defending_king & (square_bb(A_CORNER) | king_attacks[A_CORNER]))) t = 0;
    if ((st->material_flags & MATERIAL_FLAG_CLASS) != MATERIAL_CLASS_KPK) return t;

    // The bitbases see the pawn side as white: a black pawn is probed on
    // the board turned round. A pawn on rank 1 or 8 has no entry and reads
    // as not won.
    const int pawn = lowest_square(pawns);
    int attacker = SideTraits<A>::king_square(), defender = SideTraits<opposite(A)>::king_square(), probed = pawn;
    if constexpr (A == BLACK) {
        attacker = kpk_mirror(attacker);
        defender = kpk_mirror(defender);
        probed = kpk_mirror(probed);
    }
    const bool won = A == M ? kpk_probe_pawn_side_to_move(attacker, defender, probed)
                            : kpk_probe_defender_to_move(attacker, defender, probed);
    if (!won) return 0;
    const int endgame_pst = score_endgame(st->pst_score);
    const int32_t lead = KPK_WON_PER_RANK * relative_rank<A>(pawn) + KPK_WON_BASE +
                         (A == WHITE ? endgame_pst : -endgame_pst);
    return A == M ? lead : -lead;
}

// S is the side to move; every score here is from its point of view.
template <Side S>
void evaluate_pawn_ending(int32_t material, uint8_t scale, PawnEntry& entry) {
    constexpr Side THEM = opposite(S);
    PlyState* const st = current_ply;
    if (entry.key != st->pawn_key) evaluate_pawn_structure(entry);

    const int v = score_endgame(entry.score + st->pst_score);
    const int32_t white_view = int32_t(scale) * (material + v) / 128;
    int32_t t = S == WHITE ? white_view : -white_view;

    const unsigned our_passed = S == WHITE ? entry.white_passed_files : entry.black_passed_files;
    const unsigned their_passed = S == WHITE ? entry.black_passed_files : entry.white_passed_files;
    const int ours = furthest_runner<S, S>(our_passed);
    const int theirs = furthest_runner<THEM, S>(their_passed);
    const Bitboard our_pawns = position.piece_bb[SideTraits<S>::PAWN];
    const Bitboard their_pawns = position.piece_bb[SideTraits<THEM>::PAWN];
    // The side to move wins a race it leads by a rank; the other side needs
    // two, since it moves second.
    if (ours > theirs && !(their_pawns & relative_ranks_from<THEM>(ours))) t += RUNNER_PER_RANK * ours + RUNNER_BASE;
    if (theirs > ours + 1 && !(our_pawns & relative_ranks_from<S>(theirs - 1)))
        t -= RUNNER_PER_RANK * theirs + RUNNER_BASE;

    fill_attack_maps(st);

    // King and pawn against king is settled by the bitbases for the side
    // with the pawn, whatever the sign of the estimate: a won ending whose
    // pawn side's king stands badly can score a little below 0 and would
    // otherwise be taken for a draw.
    if ((st->material_flags & MATERIAL_FLAG_CLASS) == MATERIAL_CLASS_KPK) {
        t = position.piece_bb[WHITE_PAWN] ? settle_lead<WHITE, S>(t, st) : settle_lead<BLACK, S>(t, st);
    } else if (t > 0) {
        t = settle_lead<S, S>(t, st);
    } else if (t < 0) {
        t = settle_lead<THEM, S>(t, st);
    }

    // Every outcome, a draw included, is stored like any other exit of the
    // evaluation, so the next evaluation reads sound parent values.
    st->eval = t;
    st->lazy_count = 0;
    st->positional = (S == WHITE ? t : -t) - material;
}

}  // namespace

void evaluate_pawn_ending_white(int32_t material, uint8_t scale, PawnEntry& entry) {
    evaluate_pawn_ending<WHITE>(material, scale, entry);
}

void evaluate_pawn_ending_black(int32_t material, uint8_t scale, PawnEntry& entry) {
    evaluate_pawn_ending<BLACK>(material, scale, entry);
}

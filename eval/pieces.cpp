#include "eval/pieces.h"

#include <cstring>

#include "board/attacks.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/piece_tables.h"
#include "eval/score.h"
#include "eval/side_geometry.h"

namespace {

using namespace side_geometry;

constexpr PackedScore P(int opening, int endgame) { return make_score(opening, endgame); }

constexpr PackedScore BLOCKED_PAWN = P(-3, -10);

constexpr PackedScore QUEEN_KING_ZONE = P(5, 2);
constexpr PackedScore QUEEN_MOBILITY = P(2, 2);
constexpr PackedScore QUEEN_ATTACKS_UNDEFENDED = P(4, 4);
constexpr PackedScore QUEEN_PAWN_ATTACKED = P(-8, -12);
constexpr PackedScore QUEEN_SEVENTH = P(5, 25);
constexpr PackedScore QUEEN_SEVENTH_WITH_ROOK = P(10, 15);

constexpr PackedScore ROOK_KING_ZONE = P(3, 1);
constexpr PackedScore ROOK_MOBILITY = P(2, 3);
constexpr PackedScore ROOK_ATTACKS_PAWN = P(2, 3);
constexpr PackedScore ROOK_ATTACKS_MINOR = P(4, 5);
constexpr PackedScore ROOK_ATTACKS_QUEEN = P(5, 5);
constexpr PackedScore ROOK_PAWN_ATTACKED = P(-7, -10);
constexpr PackedScore ROOK_HALF_OPEN_FREE = P(8, 11);      // the enemy pawn ahead has no pawn support from behind
constexpr PackedScore ROOK_HALF_OPEN = P(3, 6);
constexpr PackedScore ROOK_MINOR_AHEAD_HELD = P(18, 11);   // the defended minor ahead can be driven off
constexpr PackedScore ROOK_MINOR_AHEAD = P(13, 6);
constexpr PackedScore ROOK_OPEN_FILE = P(23, 16);
constexpr PackedScore ROOK_FILE_TO_KING = P(15, 0);
constexpr PackedScore ROOK_OUTPOST_ACTIVE = P(4, 6);
constexpr PackedScore ROOK_OUTPOST = P(1, 2);
constexpr PackedScore ROOK_EIGHTH = P(5, 10);
constexpr PackedScore ROOK_SEVENTH = P(10, 30);
constexpr PackedScore ROOK_SEVENTH_DOUBLED = P(10, 20);
constexpr PackedScore ROOK_SIXTH = P(5, 15);

constexpr PackedScore BISHOP_KING_ZONE = P(2, 1);
constexpr PackedScore BISHOP_MOBILITY = P(5, 5);
constexpr PackedScore MINOR_ATTACKS_PAWN = P(3, 4);
constexpr PackedScore MINOR_ATTACKS_MINOR = P(5, 5);
constexpr PackedScore MINOR_ATTACKS_ROOK_QUEEN = P(7, 10);
constexpr PackedScore MINOR_PAWN_ATTACKED = P(-5, -7);
constexpr PackedScore BISHOP_TARGET_PAWN = P(0, 2);
constexpr PackedScore BISHOP_OUTPOST_ACTIVE = P(4, 6);
constexpr PackedScore BISHOP_OUTPOST = P(1, 2);
constexpr PackedScore BISHOP_TRAPPED = P(-40, -40);
constexpr PackedScore BISHOP_TRAPPED_TWICE = P(-80, -80);

constexpr PackedScore KNIGHT_KING_ZONE = P(4, 2);
constexpr PackedScore KNIGHT_MOBILITY = P(6, 8);
constexpr PackedScore KNIGHT_OUTPOST = P(2, 3);
constexpr PackedScore KNIGHT_OUTPOST_DEFENDED = P(2, 3);
constexpr PackedScore KNIGHT_OUTPOST_ACTIVE_FIFTH = P(7, 7);
constexpr PackedScore KNIGHT_OUTPOST_ACTIVE = P(5, 5);
constexpr PackedScore KNIGHT_OUTPOST_CENTRE = P(3, 3);

constexpr PackedScore LOOSE_PAWN_IN_KING_ZONE = P(0, 5);
constexpr PackedScore DOUBLE_THREAT = P(15, 25);
constexpr PackedScore EDGE_FILE_ROOK = P(0, 5);
constexpr PackedScore EDGE_FILE_OPEN = P(5, 15);

// Weight of each kind of piece attacking the enemy king's zone.
constexpr int QUEEN_ATTACK_WEIGHT = 40;
constexpr int ROOK_ATTACK_WEIGHT = 25;
constexpr int MINOR_ATTACK_WEIGHT = 15;

// Rook shut in: (10 * r - 60, 0) with r the rank index of the own pawn above
// it, counted from the own side.
constexpr int SHUT_IN_PER_RANK = 10;
constexpr int SHUT_IN_BASE = 60;

// Files b to g of the fourth to sixth ranks, counted from each side.
constexpr Bitboard OUTPOST_SQUARES_WHITE = 0x00007e7e7e000000ULL;
constexpr Bitboard OUTPOST_SQUARES_BLACK = 0x0000007e7e7e0000ULL;
constexpr Bitboard FILES_D_E = 0x1818181818181818ULL;

constexpr int side_index(Side s) { return s == WHITE ? 1 : 0; }

// What one complete evaluation gathers about both sides, by side index.
struct PieceContext {
    Bitboard pawn_attacks[2];
    Bitboard king_bb[2];
    Bitboard king_zone[2];  // empty for a missing king
    int king_sq[2];
    Bitboard attacks[2];
    Bitboard checkers[2];   // of that side's king
    Bitboard blockers[2];   // between that side's sliders and the enemy king
    int attackers[2];       // on that side's king zone
    int attack_weight[2];
    int threats[2];         // against that side
};

// Adds a term to the side's score, and to the trace by term group from
// white's point of view.
template <Side S, bool TRACE>
struct Terms {
    PackedScore score = 0;
    PieceTrace* trace;
    void add(PieceTerm t, PackedScore v) {
        score += v;
        if constexpr (TRACE) trace->term[t] += S == WHITE ? v : -v;
    }
};

// Every queen, rook, bishop and knight of side S, scored from S's point of
// view; builds S's attack map, checkers on the enemy king and line blockers.
template <Side S, bool TRACE>
PackedScore piece_terms(PieceContext& c, const PawnEntry& entry, PieceTrace* trace) {
    constexpr Side T = opposite(S);
    constexpr int US = own_slot<S>(), THEM = own_slot<T>();
    constexpr int me = side_index(S), them = side_index(T);
    constexpr int XOR = S == WHITE ? 0 : BLACK_OFFSET;
    constexpr Bitboard OUTPOSTS = S == WHITE ? OUTPOST_SQUARES_WHITE : OUTPOST_SQUARES_BLACK;
    const Bitboard* bb = position.piece_bb;
    Terms<S, TRACE> t{0, trace};

    const Bitboard own_pieces = bb[US], enemy_pieces = bb[THEM];
    const Bitboard own_pawns = bb[US + WHITE_PAWN], enemy_pawns = bb[THEM + WHITE_PAWN];
    const Bitboard own_rooks = bb[US + WHITE_ROOK], own_queens = bb[US + WHITE_QUEEN];
    const Bitboard enemy_bishops = bb[THEM + WHITE_LIGHT_BISHOP] | bb[THEM + WHITE_DARK_BISHOP];
    const Bitboard enemy_minors = enemy_bishops | bb[THEM + WHITE_KNIGHT];
    const Bitboard enemy_rooks_queens = bb[THEM + WHITE_ROOK] | bb[THEM + WHITE_QUEEN];
    const Bitboard enemy_pawn_attacks = c.pawn_attacks[them];
    const Bitboard own_pawn_attacks = c.pawn_attacks[me];
    const Bitboard undefended = enemy_pieces & ~enemy_pawn_attacks;
    const Bitboard own_zone = c.king_zone[me], own_king = c.king_bb[me];
    const Bitboard enemy_zone = c.king_zone[them], enemy_king = c.king_bb[them];
    const int enemy_king_sq = c.king_sq[them];
    const Bitboard queen_mobility = ~own_pieces & ~enemy_pawn_attacks;
    const Bitboard rook_mobility = ~own_pawns & ~enemy_pawn_attacks;
    const Bitboard minor_mobility = queen_mobility | (enemy_pieces & ~enemy_pawns);
    const Bitboard rank6 = relative_rank_bb<S>(5), rank7 = relative_rank_bb<S>(6), rank8 = relative_rank_bb<S>(7);
    const Bitboard enemy_king_and_pawns = enemy_king | enemy_pawns;
    const bool seventh_has_targets = (enemy_king_and_pawns & (rank7 | rank8)) != 0;
    const bool enemy_king_on_eighth = (enemy_king & rank8) != 0;

    Bitboard attacks = c.attacks[me];
    Bitboard checkers = 0, blockers = 0;
    int attackers = c.attackers[them], weight = c.attack_weight[them];
    int threats_made = 0, threats_suffered = 0;
    Square* const slider_of = S == WHITE ? blocker_slider_white : blocker_slider_black;

    // x: the squares both the slider's and the king's rays along their
    // common line reach; the piece on the first of them (none when the
    // slider gives check and they are empty) is valued by column.
    auto line_blocker = [&](int column, int s, Bitboard x) {
        if (!x) return;
        blockers |= x;
        const int b = lowest_square(x);
        slider_of[b] = Square(s);
        t.add(TERM_LINE_BLOCKER, line_blocker_bonus[size_t(column)][position.board[b] ^ XOR]);
    };
    // No enemy pawn on the adjacent files further up can ever chase it.
    auto outpost_square = [&](int s) {
        return (square_bb(s) & OUTPOSTS) && !(adjacent_files[file_of(s)] & ranks_forward<S>(s) & enemy_pawns);
    };

    for (Bitboard b = own_queens; b;) {
        const int s = pop_lowest(b);
        const Bitboard diag = bishop_attacks(s), orth = rook_attacks(s), a = diag | orth;
        attacks |= a;
        if (a & enemy_king) checkers |= square_bb(s);
        if (a & enemy_zone) ++attackers, weight += QUEEN_ATTACK_WEIGHT;
        if (a & own_zone) t.add(TERM_KING_ZONE_DEFENCE, QUEEN_KING_ZONE);
        t.add(TERM_MOBILITY, QUEEN_MOBILITY * count_squares(a & queen_mobility));
        if (a & undefended) t.add(TERM_ATTACKS, QUEEN_ATTACKS_UNDEFENDED);
        if (square_bb(s) & enemy_pawn_attacks) t.add(TERM_ATTACKED_BY_PAWN, QUEEN_PAWN_ATTACKED), ++threats_suffered;
        if ((square_bb(s) & rank7) && seventh_has_targets) {
            t.add(TERM_RANKS, QUEEN_SEVENTH);
            if (enemy_king_on_eighth && (orth & own_rooks & rank7)) t.add(TERM_RANKS, QUEEN_SEVENTH_WITH_ROOK);
        }
        if (diagonals_through[s] & enemy_king)
            line_blocker(BLOCKER_QUEEN_DIAGONAL, s, diag & bishop_attacks(enemy_king_sq));
        else if (orthogonals_through[s] & enemy_king)
            line_blocker(BLOCKER_QUEEN_ORTHOGONAL, s, orth & rook_attacks(enemy_king_sq));
    }

    for (Bitboard b = own_rooks; b;) {
        const int s = pop_lowest(b);
        const Bitboard a = rook_attacks(s);
        attacks |= a;
        if (a & enemy_king) checkers |= square_bb(s);
        if (a & enemy_zone) ++attackers, weight += ROOK_ATTACK_WEIGHT;
        if (a & own_zone) t.add(TERM_KING_ZONE_DEFENCE, ROOK_KING_ZONE);
        t.add(TERM_MOBILITY, ROOK_MOBILITY * count_squares(a & rook_mobility));
        if (a & enemy_pawns & ~enemy_pawn_attacks) t.add(TERM_ATTACKS, ROOK_ATTACKS_PAWN);
        if (a & enemy_minors & ~enemy_pawn_attacks) t.add(TERM_ATTACKS, ROOK_ATTACKS_MINOR);
        if (a & bb[THEM + WHITE_QUEEN]) t.add(TERM_ATTACKS, ROOK_ATTACKS_QUEEN), ++threats_made;
        if (square_bb(s) & enemy_pawn_attacks) t.add(TERM_ATTACKED_BY_PAWN, ROOK_PAWN_ATTACKED), ++threats_suffered;

        const Bitboard ahead = file_ahead<S>(s);
        if (!(ahead & own_pawns)) {
            if (const Bitboard pawns = ahead & enemy_pawns) {
                const int p = nearest_ahead<S>(pawns);
                const bool supported = adjacent_files[file_of(p)] & ranks_forward<S>(p) & enemy_pawns;
                t.add(TERM_ROOK_FILE, supported ? ROOK_HALF_OPEN : ROOK_HALF_OPEN_FREE);
            } else if (const Bitboard minors = ahead & enemy_minors & enemy_pawn_attacks) {
                const int m = nearest_ahead<S>(minors);
                const bool lever = adjacent_files[file_of(m)] & ranks_backward<S>(m) & own_pawns;
                t.add(TERM_ROOK_FILE, lever ? ROOK_MINOR_AHEAD_HELD : ROOK_MINOR_AHEAD);
            } else {
                t.add(TERM_ROOK_FILE, ROOK_OPEN_FILE);
            }
            if (ahead & enemy_king) t.add(TERM_ROOK_FILE, ROOK_FILE_TO_KING);
        }
        if (outpost_square(s) && (square_bb(s) & own_pawn_attacks)) {
            const Bitboard along_rank = line_lookup(LINE_RANK, s, position.occupied);
            t.add(TERM_OUTPOST, (along_rank & (undefended | enemy_zone)) ? ROOK_OUTPOST_ACTIVE : ROOK_OUTPOST);
        }
        switch (relative_rank<S>(s)) {
            case 7:
                if (enemy_king_on_eighth) t.add(TERM_RANKS, ROOK_EIGHTH);
                break;
            case 6:
                if (seventh_has_targets) {
                    t.add(TERM_RANKS, ROOK_SEVENTH);
                    if (enemy_king_on_eighth && (a & (own_queens | own_rooks) & rank7))
                        t.add(TERM_RANKS, ROOK_SEVENTH_DOUBLED);
                }
                break;
            case 5:
                if (enemy_king_and_pawns & (rank6 | rank7 | rank8)) t.add(TERM_RANKS, ROOK_SIXTH);
                break;
            default:
                break;
        }
        if (orthogonals_through[s] & enemy_king) line_blocker(BLOCKER_ROOK, s, a & rook_attacks(enemy_king_sq));
    }

    for (Bitboard b = bb[US + WHITE_LIGHT_BISHOP] | bb[US + WHITE_DARK_BISHOP]; b;) {
        const int s = pop_lowest(b);
        const Bitboard a = bishop_attacks(s);
        attacks |= a;
        if (a & enemy_king) checkers |= square_bb(s);
        if (a & enemy_zone) ++attackers, weight += MINOR_ATTACK_WEIGHT;
        if (a & own_zone) t.add(TERM_KING_ZONE_DEFENCE, BISHOP_KING_ZONE);
        t.add(TERM_MOBILITY, BISHOP_MOBILITY * count_squares(a & minor_mobility & ranks_forward<S>(s)));
        if (a & enemy_pawns & ~enemy_pawn_attacks) t.add(TERM_ATTACKS, MINOR_ATTACKS_PAWN);
        if (a & bb[THEM + WHITE_KNIGHT] & ~enemy_pawn_attacks) t.add(TERM_ATTACKS, MINOR_ATTACKS_MINOR);
        if (a & enemy_rooks_queens) t.add(TERM_ATTACKS, MINOR_ATTACKS_ROOK_QUEEN), ++threats_made;
        if (square_bb(s) & enemy_pawn_attacks) t.add(TERM_ATTACKED_BY_PAWN, MINOR_PAWN_ATTACKED), ++threats_suffered;

        // Own pawns on the bishop's colour hem it in; enemy pawns there, on
        // their own half and undefended, are its targets.
        const bool dark = square_bb(s) & DARK_SQUARES;
        const Bitboard colour = dark ? DARK_SQUARES : ~DARK_SQUARES;
        const int own_count = S == WHITE ? (dark ? entry.white_dark_pawns : entry.white_light_pawns)
                                         : (dark ? entry.black_dark_pawns : entry.black_light_pawns);
        const int enemy_count = S == WHITE ? (dark ? entry.black_dark_pawns : entry.black_light_pawns)
                                           : (dark ? entry.white_dark_pawns : entry.white_light_pawns);
        const int hemmed = own_count + enemy_count / 2;
        t.add(TERM_BISHOP_COLOUR, make_score(-hemmed, -hemmed));
        t.add(TERM_BISHOP_COLOUR, BISHOP_TARGET_PAWN * count_squares(enemy_pawns & colour & ranks_backward<S>(s) &
                                                                  ~enemy_pawn_attacks));

        if (outpost_square(s) && (square_bb(s) & own_pawn_attacks))
            t.add(TERM_OUTPOST, (a & (undefended | enemy_zone)) ? BISHOP_OUTPOST_ACTIVE : BISHOP_OUTPOST);
        if (trapped_bishop_squares[size_t(s)][0] & enemy_pawns)
            t.add(TERM_TRAPPED_BISHOP,
                  (trapped_bishop_squares[size_t(s)][1] & enemy_pawns) ? BISHOP_TRAPPED_TWICE : BISHOP_TRAPPED);
        if (diagonals_through[s] & enemy_king) line_blocker(BLOCKER_BISHOP, s, a & bishop_attacks(enemy_king_sq));
    }

    for (Bitboard b = bb[US + WHITE_KNIGHT]; b;) {
        const int s = pop_lowest(b);
        const Bitboard a = knight_attacks[s];
        attacks |= a;
        if (a & enemy_king) checkers |= square_bb(s);
        if (a & (enemy_zone | enemy_king)) ++attackers, weight += MINOR_ATTACK_WEIGHT;
        if (a & (own_zone | own_king)) t.add(TERM_KING_ZONE_DEFENCE, KNIGHT_KING_ZONE);
        t.add(TERM_MOBILITY, KNIGHT_MOBILITY * count_squares(a & minor_mobility & ranks_forward<S>(s)));
        if (a & enemy_pawns & ~enemy_pawn_attacks) t.add(TERM_ATTACKS, MINOR_ATTACKS_PAWN);
        if (a & enemy_bishops & ~enemy_pawn_attacks) t.add(TERM_ATTACKS, MINOR_ATTACKS_MINOR);
        if (a & enemy_rooks_queens) t.add(TERM_ATTACKS, MINOR_ATTACKS_ROOK_QUEEN), ++threats_made;
        if (square_bb(s) & enemy_pawn_attacks) t.add(TERM_ATTACKED_BY_PAWN, MINOR_PAWN_ATTACKED), ++threats_suffered;

        if (outpost_square(s)) {
            t.add(TERM_OUTPOST, KNIGHT_OUTPOST);
            if (square_bb(s) & own_pawn_attacks) {
                t.add(TERM_OUTPOST, KNIGHT_OUTPOST_DEFENDED);
                if (a & (undefended | enemy_zone)) {
                    t.add(TERM_OUTPOST,
                          relative_rank<S>(s) == 4 ? KNIGHT_OUTPOST_ACTIVE_FIFTH : KNIGHT_OUTPOST_ACTIVE);
                    if (square_bb(s) & FILES_D_E) t.add(TERM_OUTPOST, KNIGHT_OUTPOST_CENTRE);
                }
            }
        }
    }

    c.attacks[me] = attacks;
    c.checkers[them] |= checkers;
    c.blockers[me] = blockers;
    c.attackers[them] = attackers;
    c.attack_weight[them] = weight;
    c.threats[them] += threats_made;
    c.threats[me] += threats_suffered;
    return t.score;
}

// Terms of side S's king and of its attack on the enemy king, after every
// piece of both sides has built its attack map; S's point of view.
template <Side S, bool TRACE>
PackedScore king_terms(const PieceContext& c, const PawnEntry& entry, PieceTrace* trace) {
    constexpr Side T = opposite(S);
    constexpr int US = own_slot<S>(), THEM = own_slot<T>();
    constexpr int me = side_index(S), them = side_index(T);
    const Bitboard* bb = position.piece_bb;
    Terms<S, TRACE> t{0, trace};

    // Enemy pawns next to the own king that nothing of theirs defends.
    t.add(TERM_LOOSE_PAWNS,
          LOOSE_PAWN_IN_KING_ZONE * count_squares(bb[THEM + WHITE_PAWN] & c.king_zone[me] & ~c.attacks[them]));

    // A rook in the corner behind its own uncastled king, shut in the more,
    // the closer its own pawn stands in front of it. Of two such rooks
    // white takes the lower square, black the higher.
    if (c.king_bb[me]) {
        if (const Bitboard rooks = bb[US + WHITE_ROOK] & rook_trap_squares[size_t(c.king_sq[me])]) {
            const int r = S == WHITE ? lowest_square(rooks) : highest_square(rooks);
            if (const Bitboard pawns = file_ahead<S>(r) & bb[US + WHITE_PAWN]) {
                const int rank = relative_rank<S>(nearest_ahead<S>(pawns));
                t.add(TERM_ROOK_SHUT_IN, make_score(SHUT_IN_PER_RANK * rank - SHUT_IN_BASE, 0));
            }
        }
    }

    // Danger to the own king: the weight of the attack, growing quickly with
    // the number of attackers, plus the shelter's weakness; without their
    // queen the enemy's few remaining pieces make little of it. Every part is
    // non-negative, so the divisions round down.
    int attackers = c.attackers[me];
    if (attackers > KING_DANGER_MAX_ATTACKERS) attackers = KING_DANGER_MAX_ATTACKERS;
    int danger = c.attack_weight[me] * king_danger_scale[size_t(attackers)] / 8 +
                 score_opening(S == WHITE ? entry.white_shelter : entry.black_shelter);
    if (!bb[THEM + WHITE_QUEEN]) {
        const int pieces = count_squares(bb[THEM + WHITE_KNIGHT] | bb[THEM + WHITE_LIGHT_BISHOP] |
                                      bb[THEM + WHITE_DARK_BISHOP] | bb[THEM + WHITE_ROOK]);
        danger = danger * pieces / 8;
    }
    t.add(TERM_KING_DANGER, make_score(-danger, 0));

    if (c.threats[them] >= 2) t.add(TERM_DOUBLE_THREATS, DOUBLE_THREAT);

    // The enemy king on an edge file, with own heavy pieces on the file next
    // to it.
    if (c.king_bb[them]) {
        const Bitboard file = edge_file_neighbour[size_t(file_of(c.king_sq[them]))];
        if (file & (bb[US + WHITE_ROOK] | bb[US + WHITE_QUEEN])) {
            t.add(TERM_EDGE_FILE, EDGE_FILE_ROOK);
            if (!(file & (bb[WHITE_PAWN] | bb[BLACK_PAWN]))) t.add(TERM_EDGE_FILE, EDGE_FILE_OPEN);
        }
    }

    if constexpr (TRACE) {
        trace->king_attackers[me] = c.attackers[me];
        trace->king_attack_weight[me] = c.attack_weight[me];
        trace->king_danger[me] = danger;
        trace->threats[me] = c.threats[me];
    }
    return t.score;
}

template <bool TRACE>
PackedScore piece_evaluation(const PawnEntry& entry, PieceTrace* trace) {
    PlyState* const st = current_ply;
    const Bitboard* bb = position.piece_bb;
    PieceContext c;
    const Bitboard white_pawns = bb[WHITE_PAWN], black_pawns = bb[BLACK_PAWN];
    const Bitboard white_king = bb[WHITE_KING], black_king = bb[BLACK_KING];
    constexpr int W = side_index(WHITE), B = side_index(BLACK);

    c.king_bb[W] = white_king;
    c.king_bb[B] = black_king;
    c.king_sq[W] = position.white_king_square;
    c.king_sq[B] = position.black_king_square;
    // A missing king has no zone (its square reads 0 only to stay in range).
    c.king_zone[W] = white_king ? king_attacks[c.king_sq[W]] : 0;
    c.king_zone[B] = black_king ? king_attacks[c.king_sq[B]] : 0;

    // The maps start with the pawns' attacks, the checkers with the pawns'
    // checks.
    c.pawn_attacks[W] = c.attacks[W] = pawn_attack_set<WHITE>(white_pawns);
    c.pawn_attacks[B] = c.attacks[B] = pawn_attack_set<BLACK>(black_pawns);
    c.checkers[W] = white_king ? black_pawns & pawn_attackers_black[c.king_sq[W]] : 0;
    c.checkers[B] = black_king ? white_pawns & pawn_attackers_white[c.king_sq[B]] : 0;
    c.attackers[W] = (c.pawn_attacks[B] & c.king_zone[W]) ? 1 : 0;
    c.attackers[B] = (c.pawn_attacks[W] & c.king_zone[B]) ? 1 : 0;
    c.attack_weight[W] = c.attack_weight[B] = 0;
    c.threats[W] = c.threats[B] = 0;

    // A pawn that cannot move on; pawns on the last rank (a bad FEN) step off
    // the board and count as free.
    const int blocked = count_squares(step_forward<WHITE>(white_pawns) & position.occupied) -
                        count_squares(step_forward<BLACK>(black_pawns) & position.occupied);
    PackedScore score = BLOCKED_PAWN * blocked;
    if constexpr (TRACE) trace->term[TERM_BLOCKED_PAWNS] = score;

    score += piece_terms<WHITE, TRACE>(c, entry, trace);
    score -= piece_terms<BLACK, TRACE>(c, entry, trace);

    // The kings' attacks close the maps; kings side by side check each other.
    if (white_king) c.attacks[W] |= c.king_zone[W];
    if (black_king) c.attacks[B] |= c.king_zone[B];
    if (c.king_zone[W] & black_king) {
        c.checkers[B] |= white_king;
        c.checkers[W] |= black_king;
    }

    score += king_terms<WHITE, TRACE>(c, entry, trace);
    score -= king_terms<BLACK, TRACE>(c, entry, trace);

    st->white_attacks = c.attacks[W];
    st->black_attacks = c.attacks[B];
    st->white_king_checkers = c.checkers[W];
    st->black_king_checkers = c.checkers[B];
    st->white_line_blockers = c.blockers[W];
    st->black_line_blockers = c.blockers[B];
    return score;
}

}  // namespace

POPCOUNT_VERSIONS __attribute__((flatten)) PackedScore evaluate_pieces(const PawnEntry& entry) {
    return piece_evaluation<false>(entry, nullptr);
}

PackedScore evaluate_pieces_traced(const PawnEntry& entry, PieceTrace& trace) {
    std::memset(&trace, 0, sizeof trace);
    return piece_evaluation<true>(entry, &trace);
}

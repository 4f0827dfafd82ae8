#include "eval/passed.h"

#include "board/state.h"
#include "board/tables.h"
#include "eval/material.h"
#include "eval/piece_tables.h"
#include "eval/score.h"
#include "eval/side_geometry.h"

namespace {

using namespace side_geometry;

constexpr PackedScore P(int opening, int endgame) { return make_score(opening, endgame); }

// By the pawn's rank index counted from its own side; only the fourth to
// seventh ranks score.
constexpr PackedScore passed_free_step_bonus[8] = {0, 0, 0, P(1, 2), P(2, 3), P(3, 5), P(5, 10), 0};
constexpr PackedScore passed_clear_path_bonus[8] = {0, 0, 0, 0, 0, P(3, 5), P(5, 10), 0};
constexpr PackedScore passed_free_path_bonus[8] = {0, 0, 0, 0, P(5, 10), P(15, 30), P(25, 50), 0};
constexpr PackedScore passed_safe_path_bonus[8] = {0, 0, 0, 0, P(5, 10), P(10, 20), P(20, 40), 0};
constexpr PackedScore passed_queen_ending_bonus[8] = {0, 0, 0, P(5, 5), P(10, 10), P(20, 20), P(40, 40), 0};

constexpr int FIRST_SCORED_RANK = 3;
constexpr PackedScore ROOK_IN_FRONT_SEVENTH = P(-100, -100);
constexpr PackedScore ROOK_IN_FRONT_SIXTH = P(-25, -25);
constexpr PackedScore QUEEN_IN_FRONT_SEVENTH = P(-10, -10);

// Side S's passed pawns from S's point of view, each file's most advanced
// pawn, a-file first.
template <Side S>
PackedScore passed_terms(uint8_t passed_files) {
    constexpr Side T = opposite(S);
    constexpr int US = own_slot<S>(), THEM = own_slot<T>();
    const Bitboard* bb = position.piece_bb;
    const PlyState* st = current_ply;
    const Bitboard own_attacks = S == WHITE ? st->white_attacks : st->black_attacks;
    const Bitboard enemy_attacks = S == WHITE ? st->black_attacks : st->white_attacks;
    const uint8_t ending = st->material_flags & MATERIAL_FLAG_CLASS;
    PackedScore score = 0;

    for (unsigned files = passed_files; files; files &= files - 1) {
        const int file = __builtin_ctz(files);
        const Bitboard pawns = bb[US + WHITE_PAWN] & (FILE_A << file);
        if (!pawns) continue;
        const int s = most_advanced<S>(pawns);
        const int r = relative_rank<S>(s);
        if (r < FIRST_SCORED_RANK) continue;
        const Bitboard ahead = file_ahead<S>(s);

        if (ending == MATERIAL_CLASS_ROOKS) {
            // The own rook in front of the pawn is in its way.
            if (ahead & bb[US + WHITE_ROOK]) {
                if (r == 6) score += ROOK_IN_FRONT_SEVENTH;
                else if (r == 5) score += ROOK_IN_FRONT_SIXTH;
            }
            // The own king in front of an edge pawn, cut off by the enemy
            // rook on the next file.
            const Bitboard own_king = bb[US + WHITE_KING];
            if ((ahead & own_king) && (edge_file_neighbour[size_t(file_of(lowest_square(own_king)))] &
                                       bb[THEM + WHITE_ROOK]))
                score -= P(0, 1 << (r - 1));
        }
        // The step off the last rank leaves the board: no square, nothing
        // in the way.
        if (!(step_forward<S>(square_bb(s)) & position.occupied)) score += passed_free_step_bonus[r];
        if (!(ahead & bb[US])) score += passed_clear_path_bonus[r];
        if (!(ahead & bb[THEM])) score += passed_free_path_bonus[r];
        if (!(ahead & enemy_attacks & ~own_attacks)) score += passed_safe_path_bonus[r];
        if (ending == MATERIAL_CLASS_QUEENS) {
            if (r == 6 && (ahead & bb[US + WHITE_QUEEN])) score += QUEEN_IN_FRONT_SEVENTH;
            score += passed_queen_ending_bonus[r];
        }
    }
    return score;
}

}  // namespace

PackedScore evaluate_passed_pawns(const PawnEntry& entry) {
    return passed_terms<WHITE>(entry.white_passed_files) - passed_terms<BLACK>(entry.black_passed_files);
}

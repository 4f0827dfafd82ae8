#include "eval/pawns.h"

#include <cstdlib>
#include <cstring>

#include "board/state.h"
#include "board/tables.h"
#include "eval/king_shelter.h"
#include "eval/score.h"
#include "eval/side_geometry.h"

PawnEntry* pawn_hash;
uint32_t pawn_hash_mask;

// Rank 8 first in the source text for readability; stored a1 first.
const uint8_t pawn_colour_weight[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
    1, 1, 2, 2, 2, 2, 1, 1,  // rank 2
    1, 2, 3, 3, 3, 3, 2, 1,  // rank 3
    1, 2, 3, 5, 5, 3, 2, 1,  // rank 4
    1, 2, 3, 5, 5, 3, 2, 1,  // rank 5
    1, 2, 3, 3, 3, 3, 2, 1,  // rank 6
    1, 1, 2, 2, 2, 2, 1, 1,  // rank 7
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
};

namespace {

using namespace side_geometry;

PawnEntry single_entry;

constexpr PackedScore S(int opening, int endgame) { return make_score(opening, endgame); }

// By the pawn's rank index counted from its own side (0 = its first rank).
constexpr PackedScore open_pawn_bonus[8] = {0, 0, 0, S(5, 5), S(10, 12), S(20, 25), 0, 0};
constexpr PackedScore passed_pawn_bonus[8] = {0, 0, 0, S(10, 10), S(20, 25), S(40, 50), S(60, 75), 0};
constexpr PackedScore protected_passer_bonus[8] = {0, 0, 0, 0, S(5, 10), S(10, 15), S(15, 25), 0};
constexpr PackedScore one_sided_passer_bonus[8] = {0, 0, 0, 0, S(2, 5), S(5, 10), S(10, 20), 0};
constexpr PackedScore connected_passer_bonus[8] = {0, 0, 0, 0, S(5, 10), S(10, 15), S(20, 30), 0};
constexpr int passer_enemy_king_weight[8] = {0, 0, 0, 2, 4, 6, 10, 0};
constexpr int passer_own_king_weight[8] = {0, 0, 0, 1, 2, 3, 5, 0};

constexpr PackedScore ISLAND = S(0, -3);
constexpr PackedScore GAP = S(-1, -2);
constexpr PackedScore CLOSED_DOUBLED = S(-2, -4);
constexpr PackedScore CLOSED_DOUBLED_ISOLATED = S(-2, -4);
constexpr PackedScore CLOSED_ISOLATED = S(-5, -8);
constexpr PackedScore CLOSED_BACKWARD = S(-5, -5);
constexpr PackedScore OPEN_DOUBLED = S(-4, -8);
constexpr PackedScore OPEN_DOUBLED_ISOLATED = S(-6, -10);
constexpr PackedScore OPEN_ISOLATED = S(-15, -20);
constexpr PackedScore OPEN_BACKWARD = S(-10, -15);
constexpr PackedScore LOOSE_PAWN_BY_KING = S(0, 5);
constexpr PackedScore CASTLING_RIGHT = S(5, 0);
constexpr int CASTLING_SHELTER_COST = 5;

// Few files with pawns, or few free ones, make a small lead hard to win.
constexpr int draw_factor(int files) { return files < 6 ? 6 - files : 0; }

// File occupancy of a set of squares as an 8-bit mask.
inline unsigned file_mask(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return unsigned(b & 0xff);
}

// Groups of adjacent files: each group starts where a file is set and the
// file to its left is not.
inline int islands(unsigned files) { return __builtin_popcount(files & ~(files << 1)); }

// What one side's pawn loop hands back besides its score.
struct PawnSideResult {
    PackedScore score;  // side S's point of view
    int nearest_white_king;
    int nearest_black_king;
    int light;
    int dark;
    uint8_t passed_files;
};

// Scores side S's pawns from S's point of view, in ascending square order.
template <Side S>
PawnSideResult score_side_pawns(Bitboard own, Bitboard enemy) {
    constexpr int UP = S == WHITE ? 8 : -8;
    const int white_king = position.white_king_square, black_king = position.black_king_square;
    const int own_king = S == WHITE ? white_king : black_king;
    const int enemy_king = S == WHITE ? black_king : white_king;
    const Bitboard all_pawns = own | enemy;

    PawnSideResult out{0, 1000, 1000, 0, 0, 0};
    PackedScore score = 0;
    Bitboard passers = 0;

    for (Bitboard b = own; b;) {
        const int s = pop_lowest(b);
        const int f = file_of(s), rr = relative_rank<S>(s);
        const Bitboard bit = square_bb(s);
        const Bitboard adjacent = adjacent_files[f];
        const Bitboard ahead = file_ahead<S>(s);
        const Bitboard in_front = step_forward<S>(bit);
        const Bitboard enemy_attackers = pawn_attackers_of<opposite(S)>(s);
        const Bitboard own_defenders = pawn_attackers_of<S>(s);

        const int dw = pawn_king_distance<S>(white_king, s), db = pawn_king_distance<S>(black_king, s);
        if (dw < out.nearest_white_king) out.nearest_white_king = dw;
        if (db < out.nearest_black_king) out.nearest_black_king = db;

        // A pawn blocked by an enemy pawn weighs twice on its square colour.
        const int weight = pawn_colour_weight[s] * ((enemy & in_front) ? 2 : 1);
        if (DARK_SQUARES & bit) out.dark += weight;
        else out.light += weight;

        // A hole between this pawn and one two files to the left.
        if (square_two_left[s] & own) {
            const Bitboard between = (FILE_A << (f - 1)) & ~ranks_backward<S>(s);
            if (!(between & own)) score += GAP;
        }

        const bool doubled = (file_without_square[s] & own) != 0;
        const bool isolated = (adjacent & own) == 0;
        const Bitboard behind_or_level = S == WHITE ? adjacent_behind_white[s] : adjacent_behind_black[s];
        // The square where a neighbour could catch up with this pawn: one,
        // two or three steps ahead; backward when an enemy pawn controls it.
        auto backward = [&]() {
            int steps = 3;
            if (own & adjacent & relative_rank_bb<S>(rr + 1)) steps = 1;
            else if (own & adjacent & relative_rank_bb<S>(rr + 2)) steps = 2;
            return (enemy & adjacent & relative_rank_bb<S>(rr + steps + 1)) != 0;
        };

        if (ahead & all_pawns) {
            if (doubled) {
                score += CLOSED_DOUBLED;
                if (isolated) {
                    score += CLOSED_DOUBLED_ISOLATED + CLOSED_ISOLATED;
                    continue;
                }
            } else if (isolated) {
                score += CLOSED_ISOLATED;
                continue;
            }
            if (!(behind_or_level & own) && backward()) score += CLOSED_BACKWARD;
            continue;
        }

        // As for a closed pawn, a doubled pawn with a neighbour file still
        // takes the backward test.
        if (doubled) {
            score += OPEN_DOUBLED;
            if (isolated) score += OPEN_DOUBLED_ISOLATED + OPEN_ISOLATED;
        } else if (isolated) {
            score += OPEN_ISOLATED;
        }
        if (!isolated && !(behind_or_level & own) && backward()) score += OPEN_BACKWARD;

        // Passed, or a candidate: only pawns that attack its square stand in
        // its way, and it has at least as many defenders as attackers.
        const Bitboard stoppers =
            enemy & adjacent & ranks_forward<S>(s);
        if (stoppers) {
            if ((stoppers & ~enemy_attackers) ||
                popcount64(enemy & enemy_attackers) > popcount64(own & own_defenders)) {
                score += open_pawn_bonus[rr];
                continue;
            }
        }

        score += passed_pawn_bonus[rr];
        if (own & own_defenders) score += protected_passer_bonus[rr];
        if (!(enemy & files_left_of[f]) || !(enemy & files_right_of[f])) score += one_sided_passer_bonus[rr];
        Bitboard neighbours = passers & pawn_adjacent_near[s];
        for (int n = 0; n < 2 && neighbours; ++n)
            score += connected_passer_bonus[rr] + connected_passer_bonus[relative_rank<S>(pop_lowest(neighbours))];
        passers |= bit;
        out.passed_files = uint8_t(out.passed_files | (1u << f));

        // The kings' race to the square in front; a pawn on its last rank
        // (only from a bad FEN) has no such square and weighs nothing here.
        if (rr >= 3 && rr <= 6) {
            const int front = s + UP;
            score += make_score(0, pawn_king_distance<S>(enemy_king, front) * passer_enemy_king_weight[rr] -
                                       pawn_king_distance<S>(own_king, front) * passer_own_king_weight[rr]);
        }
    }
    out.score = score;
    return out;
}

// Pawns next to a king that no pawn of their own defends.
template <Side S>
int loose_pawns_by_enemy_king() {
    const Bitboard own = position.piece_bb[S == WHITE ? WHITE_PAWN : BLACK_PAWN];
    const int enemy_king = S == WHITE ? position.black_king_square : position.white_king_square;
    int n = 0;
    for (Bitboard b = own & king_attacks[enemy_king]; b;) {
        const int p = pop_lowest(b);
        if (!(own & pawn_attackers_of<S>(p))) ++n;
    }
    return n;
}

}  // namespace

void pawn_hash_alloc() {
    if (pawn_hash) return;
    pawn_hash = static_cast<PawnEntry*>(std::calloc(PAWN_HASH_SIZE, sizeof(PawnEntry)));
    pawn_hash_mask = PAWN_HASH_SIZE - 1;
    if (!pawn_hash) {
        pawn_hash = &single_entry;
        pawn_hash_mask = 0;
    }
}

template <Side S>
int king_shelter_score(int king, Bitboard own_pawns) {
    const Bitboard enemy_pawns = position.piece_bb[S == WHITE ? BLACK_PAWN : WHITE_PAWN];
    const KingShelterRow& row = king_shelter[file_of(king)];
    // The nearest pawn to S's side of the board on a set of squares, as a
    // rank index from S's side; 0 when there is none.
    auto nearest = [](Bitboard b) { return b ? relative_rank<S>(nearest_ahead<S>(b)) : 0; };
    int shelter = 0, storm = 0;
    for (int i = 0; i < 3; ++i) {
        const int own = nearest(own_pawns & row.files[i]);
        const int enemy = nearest(enemy_pawns & row.files[i]);
        shelter += row.shelter[i][own];
        // An enemy pawn stuck right in front of the shelter pawn storms less.
        const int value = row.storm[i][enemy];
        storm += enemy == own + 1 ? value / 2 : value;
    }
    if (shelter == row.empty_shelter_sum) shelter = row.empty_shelter_value;
    const int diagonal = row.diagonal[nearest(own_pawns & diagonals_toward_centre[king])];
    return shelter + diagonal + storm;
}

template int king_shelter_score<WHITE>(int, Bitboard);
template int king_shelter_score<BLACK>(int, Bitboard);
int king_shelter_score_white(int king, Bitboard own_pawns) { return king_shelter_score<WHITE>(king, own_pawns); }

namespace {

// Side S's shelter penalty: its king's own, counting only the pawns on the
// king's rank or in front of it; a king that may still castle is as safe as
// its better castled shelter.
template <Side S>
int shelter_with_castling(uint8_t rights) {
    constexpr uint8_t SHORT = S == WHITE ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
    constexpr uint8_t LONG = S == WHITE ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG;
    constexpr int SHORT_KING_SQUARE = S == WHITE ? 6 : 62;  // g1, g8
    constexpr int LONG_KING_SQUARE = S == WHITE ? 2 : 58;   // c1, c8
    const int king = SideTraits<S>::king_square();
    const Bitboard pawns = position.piece_bb[SideTraits<S>::PAWN];
    int shelter = king_shelter_score<S>(king, pawns & ~ranks_backward<S>(king));
    if (rights & SHORT) {
        const int castled = king_shelter_score<S>(SHORT_KING_SQUARE, pawns) + CASTLING_SHELTER_COST;
        if (castled < shelter) shelter = castled;
    }
    if (rights & LONG) {
        const int castled = king_shelter_score<S>(LONG_KING_SQUARE, pawns) + CASTLING_SHELTER_COST;
        if (castled < shelter) shelter = castled;
    }
    return shelter;
}

}  // namespace

POPCOUNT_VERSIONS __attribute__((flatten)) void evaluate_pawn_structure(PawnEntry& entry) {
    const PlyState* st = current_ply;
    const Bitboard white_pawns = position.piece_bb[WHITE_PAWN], black_pawns = position.piece_bb[BLACK_PAWN];
    const unsigned white_files = file_mask(white_pawns), black_files = file_mask(black_pawns);

    PackedScore score = ISLAND * islands(white_files) - ISLAND * islands(black_files);

    const PawnSideResult white = score_side_pawns<WHITE>(white_pawns, black_pawns);
    const PawnSideResult black = score_side_pawns<BLACK>(black_pawns, white_pawns);
    score += white.score - black.score;
    entry.white_light_pawns = uint8_t(white.light);
    entry.white_dark_pawns = uint8_t(white.dark);
    entry.black_light_pawns = uint8_t(black.light);
    entry.black_dark_pawns = uint8_t(black.dark);
    entry.white_passed_files = white.passed_files;
    entry.black_passed_files = black.passed_files;

    const int white_count = __builtin_popcount(white_files), black_count = __builtin_popcount(black_files);
    entry.white_pawn_files = uint8_t(white_count);
    entry.black_pawn_files = uint8_t(black_count);
    entry.white_draw_factor =
        uint8_t(draw_factor(__builtin_popcount(white_files & ~black_files)) * draw_factor(white_count));
    entry.black_draw_factor =
        uint8_t(draw_factor(__builtin_popcount(black_files & ~white_files)) * draw_factor(black_count));

    // The king nearer to the pawns, both colours' pawns counted.
    if (white_pawns | black_pawns) {
        const int nearest_white = white.nearest_white_king < black.nearest_white_king ? white.nearest_white_king
                                                                                      : black.nearest_white_king;
        const int nearest_black = white.nearest_black_king < black.nearest_black_king ? white.nearest_black_king
                                                                                      : black.nearest_black_king;
        score += make_score(0, nearest_black - nearest_white);
    }

    score += LOOSE_PAWN_BY_KING * loose_pawns_by_enemy_king<BLACK>();
    score -= LOOSE_PAWN_BY_KING * loose_pawns_by_enemy_king<WHITE>();

    const uint8_t rights = st->castling;
    score += CASTLING_RIGHT * (((rights & CASTLE_WHITE_SHORT) != 0) + ((rights & CASTLE_WHITE_LONG) != 0));
    score -= CASTLING_RIGHT * (((rights & CASTLE_BLACK_SHORT) != 0) + ((rights & CASTLE_BLACK_LONG) != 0));

    entry.key = st->pawn_key;
    entry.score = score;

    entry.white_shelter = make_score(shelter_with_castling<WHITE>(rights), 0);
    entry.black_shelter = make_score(shelter_with_castling<BLACK>(rights), 0);
}

/*
 * Builds the opening and endgame value of each piece on each square by adding up short rows of
 * eight numbers, indexed by rank, by file or by distance from the long diagonals. The per-piece
 * helpers work for white only. The init function stores their results in the white rows and then
 * derives the black rows by mirroring, so a later change to a white row reaches black only when
 * the mirroring runs again. Until init has run, the table holds zeros.
 */
#include "eval/piece_square.h"

#include "eval/score.h"

PackedScore piece_square[16][64];

namespace {

using Row = int[8];

// File rows run from a to h, rank rows from white's first rank. File rows need to stay symmetric:
// mirroring turns the board by 180 degrees, so an uneven row would reach black with its files
// reversed.
constexpr Row PAWN_OPENING_FILE = {-20, -8, -2, 5, 5, -2, -8, -20};
constexpr Row PAWN_OPENING_RANK = {0, -3, -2, -1, 1, 2, 3, 0};
constexpr Row PAWN_ENDGAME_FILE = {-4, -6, -8, -10, -10, -8, -6, -4};
constexpr Row PAWN_ENDGAME_RANK = {0, -3, -3, -2, -1, 0, 2, 0};

constexpr Row KNIGHT_OPENING_RANK = {-32, -10, 6, 15, 21, 19, 10, -11};
constexpr Row KNIGHT_OPENING_FILE = {-26, -10, 1, 5, 5, 1, -10, -26};
constexpr Row KNIGHT_ENDGAME_RANK = {-10, -5, -2, 1, 3, 5, 2, -3};
constexpr Row KNIGHT_ENDGAME_FILE = {-4, -1, 2, 4, 4, 2, -1, -4};
constexpr Row KNIGHT_ENDGAME_DIAGONAL = {2, 1, 0, -1, -2, -4, -7, -10};
// Knights in the far corners are worse than the sum says.
constexpr int KNIGHT_FAR_CORNER_OPENING = -120;

constexpr Row KING_OPENING_RANK = {4, 1, -2, -5, -10, -15, -25, -35};
constexpr Row KING_OPENING_FILE = {40, 45, 15, -5, -5, 15, 45, 40};
constexpr Row KING_ENDGAME_RANK = {-30, -5, 0, 5, 10, 5, 0, -10};
constexpr Row KING_ENDGAME_FILE = {-15, 0, 10, 15, 15, 10, 0, -15};
constexpr Row KING_ENDGAME_DIAGONAL = {2, 0, -2, -5, -8, -12, -20, -30};

constexpr Row BISHOP_OPENING_RANK = {-5, 0, 0, 0, 0, 0, 0, 0};
constexpr Row BISHOP_OPENING_DIAGONAL = {10, 5, 1, -3, -5, -7, -8, -12};
constexpr Row BISHOP_ENDGAME_DIAGONAL = {3, 2, 0, 0, -2, -2, -3, -3};

constexpr Row ROOK_OPENING_FILE = {-4, 0, 4, 8, 8, 4, 0, -4};
constexpr Row ROOK_ENDGAME_RANK = {0, 0, 0, 0, 1, 1, 1, -2};

constexpr Row QUEEN_CENTRE = {-2, 0, 1, 2, 2, 1, 0, -2};  // by rank and by file
constexpr Row QUEEN_OPENING_DIAGONAL = {3, 2, 1, 0, -2, -4, -7, -10};
constexpr Row QUEEN_ENDGAME_DIAGONAL = {1, 0, -1, -3, -4, -6, -8, -12};
constexpr int QUEEN_FIRST_RANK_OPENING = -5;

int abs_of(int x) { return x < 0 ? -x : x; }
// Distances from the a1-h8 and the a8-h1 diagonal.
int diagonal_distance_1(int sq) { return abs_of(file_of(sq) - rank_of(sq)); }
int diagonal_distance_2(int sq) { return abs_of(file_of(sq) + rank_of(sq) - 7); }
// Both distances lie in 0..7 and so fit a row. On a1 they are 0 and 7, on d4 0 and 1, so one row
// can tell corners from the centre.
int by_diagonals(const Row& row, int sq) {
    return row[diagonal_distance_1(sq)] + row[diagonal_distance_2(sq)];
}

PackedScore pawn_value(int sq) {
    const int f = file_of(sq), r = rank_of(sq);
    // The zeros in the rank rows are not enough here, since the file term would still count: a1
    // would get -20 in the opening.
    if (r == 0 || r == 7) return 0;
    return make_score(PAWN_OPENING_FILE[f] + PAWN_OPENING_RANK[r],
                      PAWN_ENDGAME_FILE[f] + PAWN_ENDGAME_RANK[r]);
}

PackedScore knight_value(int sq) {
    const int f = file_of(sq), r = rank_of(sq);
    const bool far_corner = r == 7 && (f == 0 || f == 7);
    // The corner value replaces the sum: a8 gets -120, not -11 - 26 = -37. The endgame half keeps
    // its ordinary sum.
    const int opening =
        far_corner ? KNIGHT_FAR_CORNER_OPENING : KNIGHT_OPENING_RANK[r] + KNIGHT_OPENING_FILE[f];
    return make_score(opening, KNIGHT_ENDGAME_RANK[r] + KNIGHT_ENDGAME_FILE[f] +
                                   by_diagonals(KNIGHT_ENDGAME_DIAGONAL, sq));
}

PackedScore king_value(int sq) {
    const int f = file_of(sq), r = rank_of(sq);
    // In the opening g1 gives 4 + 45 = 49 and e1 gives 4 - 5 = -1, which favours a castled king by
    // 50.
    return make_score(KING_OPENING_RANK[r] + KING_OPENING_FILE[f],
                      KING_ENDGAME_RANK[r] + KING_ENDGAME_FILE[f] +
                          by_diagonals(KING_ENDGAME_DIAGONAL, sq));
}

PackedScore bishop_value(int sq) {
    return make_score(bishop_square_value(sq), by_diagonals(BISHOP_ENDGAME_DIAGONAL, sq));
}

PackedScore rook_value(int sq) {
    return make_score(ROOK_OPENING_FILE[file_of(sq)], ROOK_ENDGAME_RANK[rank_of(sq)]);
}

PackedScore queen_value(int sq) {
    const int f = file_of(sq), r = rank_of(sq);
    const int opening = QUEEN_CENTRE[r] + QUEEN_CENTRE[f] +
                        by_diagonals(QUEEN_OPENING_DIAGONAL, sq) +
                        (r == 0 ? QUEEN_FIRST_RANK_OPENING : 0);
    const int endgame = QUEEN_CENTRE[r] + QUEEN_CENTRE[f] + by_diagonals(QUEEN_ENDGAME_DIAGONAL, sq);
    return make_score(opening, endgame);
}

}  // namespace

int bishop_square_value(int square) {
    return BISHOP_OPENING_RANK[rank_of(square)] + by_diagonals(BISHOP_OPENING_DIAGONAL, square);
}

// Black's a8 reads white's h1, with the sign turned.
void mirror_piece_square_tables() {
    for (int piece = 0; piece < BLACK_OFFSET; ++piece)
        for (int sq = 0; sq < 64; ++sq)
            piece_square[piece + BLACK_OFFSET][sq] = -piece_square[piece][63 - sq];
}

void init_piece_square_tables() {
    for (int sq = 0; sq < 64; ++sq) {
        piece_square[EMPTY][sq] = 0;
        piece_square[WHITE_PAWN][sq] = pawn_value(sq);
        piece_square[WHITE_KNIGHT][sq] = knight_value(sq);
        piece_square[WHITE_KING][sq] = king_value(sq);
        piece_square[WHITE_LIGHT_BISHOP][sq] = bishop_value(sq);
        piece_square[WHITE_DARK_BISHOP][sq] = bishop_value(sq);
        piece_square[WHITE_ROOK][sq] = rook_value(sq);
        piece_square[WHITE_QUEEN][sq] = queen_value(sq);
    }
    // Has to come last, because it reads the white rows filled above.
    mirror_piece_square_tables();
}

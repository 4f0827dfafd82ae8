#include "eval/endgame_rules.h"

#include "board/state.h"
#include "board/tables.h"
#include "eval/material.h"

namespace {

constexpr int A1 = 0, H1 = 7, A8 = 56, H8 = 63;

// The king stands on the corner or next to it.
bool king_near(int king, int corner) { return king == corner || (king_attacks[corner] & square_bb(king)); }

// The square as seen from side S (ranks mirrored for black).
template <Side S>
constexpr int relative_square(int sq) { return S == WHITE ? sq : sq ^ 56; }

// Side S is ahead and its only piece is one knight or bishop.
template <Side S>
bool recognised_draw() {
    constexpr int OFFSET = S == WHITE ? 0 : BLACK_OFFSET;
    constexpr int ENEMY = S == WHITE ? BLACK_OFFSET : 0;
    // The bishop that cannot cover the promotion square of the h-pawn, and
    // the one that cannot cover the a-pawn's.
    constexpr PieceCode H_FILE_BISHOP = S == WHITE ? WHITE_LIGHT_BISHOP : BLACK_DARK_BISHOP;
    constexpr PieceCode A_FILE_BISHOP = S == WHITE ? WHITE_DARK_BISHOP : BLACK_LIGHT_BISHOP;
    const Bitboard* bb = position.piece_bb;
    const Bitboard pawns = bb[OFFSET + WHITE_PAWN], enemy_pawns = bb[ENEMY + WHITE_PAWN];
    const int defender = S == WHITE ? position.black_king_square : position.white_king_square;

    if (!pawns) return true;
    if (bb[OFFSET + WHITE_KNIGHT]) {
        return (pawns == square_bb(relative_square<S>(48)) && king_near(defender, relative_square<S>(A8))) ||
               (pawns == square_bb(relative_square<S>(55)) && king_near(defender, relative_square<S>(H8)));
    }
    if (bb[H_FILE_BISHOP] && !(pawns & ~FILE_H) && king_near(defender, relative_square<S>(H8))) {
        // With the defender's pawns on g7 and h6 and a pawn on h5 it can still be won.
        const bool exception = (pawns & square_bb(relative_square<S>(39))) &&
                               enemy_pawns == (square_bb(relative_square<S>(54)) | square_bb(relative_square<S>(47)));
        if (!exception) return true;
    }
    if (bb[A_FILE_BISHOP] && !(pawns & ~FILE_A) && king_near(defender, relative_square<S>(A8))) {
        const bool exception = (pawns & square_bb(relative_square<S>(32))) &&
                               enemy_pawns == (square_bb(relative_square<S>(49)) | square_bb(relative_square<S>(40)));
        if (!exception) return true;
    }
    return false;
}

}  // namespace

int32_t apply_mating_drive(int32_t t) {
    const bool white_ahead = t > 0;
    const int king = white_ahead ? position.black_king_square : position.white_king_square;
    const bool light = position.piece_bb[white_ahead ? WHITE_LIGHT_BISHOP : BLACK_LIGHT_BISHOP] != 0;
    const int corner1 = light ? A8 : A1, corner2 = light ? H1 : H8;
    const int d1 = king_distance(king, corner1), d2 = king_distance(king, corner2);
    const int corner = d1 < d2 ? d1 : d2;
    const int f = file_of(king), r = rank_of(king);
    int edge = f < 7 - f ? f : 7 - f;
    if (r < edge) edge = r;
    if (7 - r < edge) edge = 7 - r;
    const int drive = 20 * corner + 10 * edge;
    return white_ahead ? t - drive : t + drive;
}

int32_t apply_draw_recognizers(int32_t t, uint8_t material_flags) {
    if (t > 0 && (material_flags & MATERIAL_FLAG_WHITE_RECOGNIZER) && recognised_draw<WHITE>()) return 0;
    if (t <= 0 && (material_flags & MATERIAL_FLAG_BLACK_RECOGNIZER) && recognised_draw<BLACK>()) return 0;
    return t;
}

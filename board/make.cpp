/*
 * Constant tables that make_move reads, and compile-time checks of the castling rook masks.
 * castle_mask is ANDed in for both origin and destination, so capturing a rook at home ends that
 * right as well: a1 takes a8 leaves 15 & 13 & 7 = 5.
 */
#include "board/make.h"

namespace {
// Edge files get one neighbour instead of wrapping to another rank: file 4 on rank 3 gives squares
// 27 and 29, file 0 only 25.
constexpr Bitboard neighbours_on_rank(int file, int rank) {
    return (file > 0 ? square_bb(8 * rank + file - 1) : 0) | (file < 7 ? square_bb(8 * rank + file + 1) : 0);
}
}  // namespace

// a1 13, e1 12, h1 14, a8 7, e8 3, h8 11: the rights a move there ends.
const uint8_t castle_mask[64] = {
    13, 15, 15, 15, 12, 15, 15, 14, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 7,  15, 15, 15, 3,  15, 15, 11,
};

// make_move sets an en passant square, and hashes it, only if an enemy pawn stands on one of
// these.
const Bitboard ep_neighbours_rank4[8] = {
    neighbours_on_rank(0, 3), neighbours_on_rank(1, 3), neighbours_on_rank(2, 3), neighbours_on_rank(3, 3),
    neighbours_on_rank(4, 3), neighbours_on_rank(5, 3), neighbours_on_rank(6, 3), neighbours_on_rank(7, 3),
};
const Bitboard ep_neighbours_rank5[8] = {
    neighbours_on_rank(0, 4), neighbours_on_rank(1, 4), neighbours_on_rank(2, 4), neighbours_on_rank(3, 4),
    neighbours_on_rank(4, 4), neighbours_on_rank(5, 4), neighbours_on_rank(6, 4), neighbours_on_rank(7, 4),
};

// Kinds below 4 are no promotions and are not looked up. A black knight is found at 8 + 4 = 12.
const PieceCode promotion_piece[16] = {
    0, 0, 0, 0, WHITE_KNIGHT, WHITE_LIGHT_BISHOP, WHITE_ROOK, WHITE_QUEEN,
    0, 0, 0, 0, BLACK_KNIGHT, BLACK_LIGHT_BISHOP, BLACK_ROOK, BLACK_QUEEN,
};

// These masks are XORed into boards that step_occupancy edits through square_bit_rotated, so both
// must use the same square mapping; a changed mapping stops the build here. In the unrotated
// board, 0x9 is bits 0 and 3, the rook's a1 and d1.
static_assert(board_detail::CASTLE_ROOK_WHITE_SHORT.rot90 == 0x8000800000000000ULL, "");
static_assert(board_detail::CASTLE_ROOK_WHITE_SHORT.diag_a8h1 == 0x800100000ULL, "");
static_assert(board_detail::CASTLE_ROOK_WHITE_SHORT.diag_a1h8 == 0x9ULL, "");
static_assert(board_detail::CASTLE_ROOK_WHITE_LONG.normal == 0x9ULL, "");
static_assert(board_detail::CASTLE_ROOK_WHITE_LONG.rot90 == 0x80000080ULL, "");
static_assert(board_detail::CASTLE_ROOK_WHITE_LONG.diag_a8h1 == 0x201ULL, "");
static_assert(board_detail::CASTLE_ROOK_WHITE_LONG.diag_a1h8 == 0x10000400ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_SHORT.normal == 0xa000000000000000ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_SHORT.rot90 == 0x100010000000000ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_SHORT.diag_a8h1 == 0x8400000000000000ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_SHORT.diag_a1h8 == 0x1000800000000ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_LONG.normal == 0x900000000000000ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_LONG.rot90 == 0x1000001ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_LONG.diag_a8h1 == 0x2000010000000ULL, "");
static_assert(board_detail::CASTLE_ROOK_BLACK_LONG.diag_a1h8 == 0x8200000000000000ULL, "");

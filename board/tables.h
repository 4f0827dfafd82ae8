// Bitboard lookup tables built once at start-up: single squares, rotated
// occupancy bits, slider lines, leapers, pawn-structure masks, pawn-race
// masks and line geometry.
#pragma once

#include "board/state.h"
#include "board/types.h"

// Line kinds, in the order every table that takes a kind uses.
constexpr int LINE_DIAG_A8H1 = 0;  // constant file + rank
constexpr int LINE_DIAG_A1H8 = 1;  // constant file - rank
constexpr int LINE_RANK = 2;
constexpr int LINE_FILE = 3;
constexpr uint8_t LINE_NONE = 37;  // two squares that share no line

// Rotated boards as square_bit_rotated orders them (not the line-kind order).
constexpr int ROTATED_DIAG_A1H8 = 0;
constexpr int ROTATED_DIAG_A8H1 = 1;
constexpr int ROTATED_FILE = 2;

// First bit of each diagonal on a diagonal board; diagonal n has
// min(n, 14 - n) + 1 squares.
constexpr int diagonal_start(int n) { return n <= 7 ? n * (n + 1) / 2 : 64 - (15 - n) * (16 - n) / 2; }
constexpr int min_int(int a, int b) { return a < b ? a : b; }

// King steps between two squares: the larger of the file and rank distances.
constexpr int king_distance(int a, int b) {
    const int df = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    const int dr = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
    return df > dr ? df : dr;
}

// Bit positions of a square on the three rotated occupancy boards.
constexpr int rot90_bit(int sq) { return 8 * file_of(sq) + 7 - rank_of(sq); }
constexpr int diag_a8h1_bit(int sq) {
    return diagonal_start(file_of(sq) + rank_of(sq)) + min_int(file_of(sq), 7 - rank_of(sq));
}
constexpr int diag_a1h8_bit(int sq) {
    return diagonal_start(7 - file_of(sq) + rank_of(sq)) + min_int(file_of(sq), rank_of(sq));
}

constexpr Bitboard FILE_A = 0x0101010101010101ULL;
constexpr Bitboard FILE_H = FILE_A << 7;
constexpr Bitboard RANK_1 = 0xffULL;
constexpr Bitboard RANK_2 = RANK_1 << 8;
constexpr Bitboard RANK_3 = RANK_1 << 16;
constexpr Bitboard RANK_6 = RANK_1 << 40;
constexpr Bitboard RANK_7 = RANK_1 << 48;
constexpr Bitboard RANK_8 = RANK_1 << 56;

extern Bitboard square_bit[64];
extern Bitboard square_clear[64];
extern Bitboard square_bit_rotated[3][64];
extern Bitboard square_clear_rotated[3][64];

extern uint8_t line_shift[4][64];
extern Bitboard line_attacks[4][64][64];

extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];
extern Bitboard pawn_attackers_white[64];
extern Bitboard pawn_attackers_black[64];

extern Bitboard adjacent_files[8];
extern Bitboard files_left_of[8];
extern Bitboard files_right_of[8];
extern Bitboard ranks_above[8];
extern Bitboard ranks_below[8];
extern Bitboard ranks_at_or_above[8];
extern Bitboard ranks_at_or_below[8];

extern Bitboard pawn_adjacent_near[64];
extern Bitboard passed_pawn_mask_white[64];
extern Bitboard passed_pawn_mask_black[64];
extern Bitboard adjacent_behind_white[64];
extern Bitboard adjacent_behind_black[64];
extern Bitboard file_ahead_white[64];
extern Bitboard file_ahead_black[64];
extern Bitboard file_without_square[64];
extern Bitboard square_two_left[64];
extern Bitboard diagonals_toward_centre[64];

extern Bitboard outside_square_white_wtm[64];
extern Bitboard outside_square_white_btm[64];
extern Bitboard outside_square_black_wtm[64];
extern Bitboard outside_square_black_btm[64];
extern Bitboard queening_zone_white[64];
extern Bitboard queening_zone_black[64];

extern Bitboard interposition_mask[64][64];
extern Bitboard king_evasion_mask[64][64];
extern Bitboard diagonals_through[64];
extern Bitboard orthogonals_through[64];
extern Bitboard off_diagonals[64];
extern Bitboard off_orthogonals[64];
extern uint8_t line_type[64][64];

// Builds every table above, then draws the hash keys.
void init_bitboard_tables();

inline int popcount64(Bitboard b) { return __builtin_popcountll(b); }

// The x86-64 program is built for every x86-64 processor, many of which
// count bits with one instruction. The functions that count most (the
// evaluation's) are compiled twice, with and without that instruction, and
// the loader picks the version for the processor the program runs on; the
// counting code they inline becomes the instruction in the first version.
#if defined(__x86_64__) && defined(__linux__)
#define POPCOUNT_VERSIONS __attribute__((target_clones("popcnt", "default")))
#else
#define POPCOUNT_VERSIONS
#endif
inline int lowest_square(Bitboard b) { return __builtin_ctzll(b); }
inline int highest_square(Bitboard b) { return 63 - __builtin_clzll(b); }
inline int pop_lowest(Bitboard& b) {
    const int sq = __builtin_ctzll(b);
    b &= b - 1;
    return sq;
}

// The slider look-up: the line's inner occupancy cut out of its board. The
// two one-square diagonals in the far corner have a shift of 64, which C++
// may not shift by; masking it to 0 is harmless because all their entries
// are empty whatever the index.
inline Bitboard line_lookup(int kind, int sq, Bitboard board) {
    return line_attacks[kind][sq][(board >> (line_shift[kind][sq] & 63)) & 63];
}

// Slider attacks over the current position's occupancy boards.
inline Bitboard bishop_attacks(int sq) {
    return line_lookup(LINE_DIAG_A1H8, sq, position.occupied_diag_a1h8) |
           line_lookup(LINE_DIAG_A8H1, sq, position.occupied_diag_a8h1);
}
inline Bitboard rook_attacks(int sq) {
    return line_lookup(LINE_RANK, sq, position.occupied) |
           line_lookup(LINE_FILE, sq, position.occupied_rot90);
}
inline Bitboard queen_attacks(int sq) { return bishop_attacks(sq) | rook_attacks(sq); }

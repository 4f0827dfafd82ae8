/*
 * Defines the bitboard lookup tables and computes them at start-up from file and rank arithmetic,
 * with square = 8 * rank + file and a1 = 0. Sliding attacks are stored per line, square and
 * six-bit occupancy index; the other tables hold leaper attacks, file and rank sets, pawn and race
 * masks, and the relation between two squares. The tables are zero until init_bitboard_tables has
 * run, so it must come before any lookup. Some tables are built from others, which fixes part of
 * the order of its steps.
 */
#include "board/tables.h"

#include "board/keys.h"

Bitboard square_bit[64];
Bitboard square_clear[64];
Bitboard square_bit_rotated[3][64];
Bitboard square_clear_rotated[3][64];

// line_shift brings the inner squares of a square's line down to bit 0 of that line kind's
// occupancy board; the six bits found there are the last index of line_attacks.
uint8_t line_shift[4][64];
Bitboard line_attacks[4][64][64];

Bitboard knight_attacks[64];
Bitboard king_attacks[64];
// Indexed by the attacked square, not by the pawn's square.
Bitboard pawn_attackers_white[64];
Bitboard pawn_attackers_black[64];

Bitboard adjacent_files[8];
Bitboard files_left_of[8];
Bitboard files_right_of[8];
Bitboard ranks_above[8];
Bitboard ranks_below[8];
Bitboard ranks_at_or_above[8];
Bitboard ranks_at_or_below[8];

Bitboard pawn_adjacent_near[64];
Bitboard passed_pawn_mask_white[64];
Bitboard passed_pawn_mask_black[64];
Bitboard adjacent_behind_white[64];
Bitboard adjacent_behind_black[64];
Bitboard file_ahead_white[64];
Bitboard file_ahead_black[64];
Bitboard file_without_square[64];
Bitboard square_two_left[64];
Bitboard diagonals_toward_centre[64];

Bitboard outside_square_white_wtm[64];
Bitboard outside_square_white_btm[64];
Bitboard outside_square_black_wtm[64];
Bitboard outside_square_black_btm[64];
Bitboard queening_zone_white[64];
Bitboard queening_zone_black[64];

Bitboard interposition_mask[64][64];
Bitboard king_evasion_mask[64][64];
Bitboard diagonals_through[64];
Bitboard orthogonals_through[64];
Bitboard off_diagonals[64];
Bitboard off_orthogonals[64];
uint8_t line_type[64][64];

namespace {

bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
// Off the board this is the empty set, so callers can add steps to a file and rank without edge
// tests and without wrapping to the other side.
Bitboard bit_at(int file, int rank) { return on_board(file, rank) ? square_bb(8 * rank + file) : 0; }

Bitboard file_mask(int file) { return FILE_A << file; }
Bitboard rank_mask(int rank) { return RANK_1 << (8 * rank); }

// The squares reached from sq stepping by (df, dr) until the edge.
Bitboard ray(int sq, int df, int dr) {
    Bitboard set = 0;
    // The start square itself is not in the set, and pieces are ignored: this is the empty-board
    // ray.
    for (int f = file_of(sq) + df, r = rank_of(sq) + dr; on_board(f, r); f += df, r += dr)
        set |= bit_at(f, r);
    return set;
}

// The squares of the line of a kind through sq, in the order of their bits
// on that kind's occupancy board; returns the count.
int line_squares(int kind, int sq, int out[8]) {
    const int f = file_of(sq), r = rank_of(sq);
    int n = 0;
    switch (kind) {
        case LINE_RANK:
            for (int ff = 0; ff < 8; ++ff) out[n++] = 8 * r + ff;
            break;
        case LINE_FILE:
            for (int rr = 7; rr >= 0; --rr) out[n++] = 8 * rr + f;
            break;
        case LINE_DIAG_A8H1:
            for (int ff = 0; ff < 8; ++ff)
                if (on_board(ff, f + r - ff)) out[n++] = 8 * (f + r - ff) + ff;
            break;
        default:  // LINE_DIAG_A1H8
            for (int ff = 0; ff < 8; ++ff)
                if (on_board(ff, ff - f + r)) out[n++] = 8 * (ff - f + r) + ff;
            break;
    }
    return n;
}

void init_lines() {
    for (int sq = 0; sq < 64; ++sq) {
        const int f = file_of(sq), r = rank_of(sq);
        // The + 1 skips the line's first square, whose occupancy never changes an attack set. In
        // the same way a square on rank 4 gets rank shift 8 * 3 + 1 = 25, which puts the b-file
        // square at bit 0.
        line_shift[LINE_DIAG_A8H1][sq] = uint8_t(diagonal_start(f + r) + 1);
        line_shift[LINE_DIAG_A1H8][sq] = uint8_t(diagonal_start(7 - f + r) + 1);
        line_shift[LINE_RANK][sq] = uint8_t(8 * r + 1);
        line_shift[LINE_FILE][sq] = uint8_t(8 * f + 1);
        for (int kind = 0; kind < 4; ++kind) {
            int squares[8];
            const int n = line_squares(kind, sq, squares);
            int p = 0;
            while (squares[p] != sq) ++p;
            for (int index = 0; index < 64; ++index) {
                bool marked[8] = {};
                // Bit j - 1 of the index says whether square j of the line is occupied. On a short
                // diagonal the bits past its end belong to other squares and are ignored, so each
                // of the 64 indexes has a valid entry. For a1 on its rank, index 4 marks square 3,
                // and the attacks are b1, c1 and d1.
                for (int j = 1; j <= 6 && j <= n - 1; ++j) marked[j] = (index >> (j - 1)) & 1;
                Bitboard set = 0;
                for (int j = p + 1; j < n; ++j) {
                    // The square is added before the blocker test, so the set includes the first
                    // occupied square whatever its colour; own pieces have to be masked out by the
                    // user of the table.
                    set |= square_bb(squares[j]);
                    if (marked[j]) break;
                }
                for (int j = p - 1; j >= 0; --j) {
                    set |= square_bb(squares[j]);
                    if (marked[j]) break;
                }
                line_attacks[kind][sq][index] = set;
            }
        }
    }
}

void init_leapers() {
    static const int knight_steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                           {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = file_of(sq), r = rank_of(sq);
        Bitboard knight = 0, king = 0;
        for (const auto& step : knight_steps) knight |= bit_at(f + step[0], r + step[1]);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if (df || dr) king |= bit_at(f + df, r + dr);
        knight_attacks[sq] = knight;
        king_attacks[sq] = king;
        // White pawns attack upward, so their origins lie one rank below: d3 and f3 for e4. On
        // rank 1 the set is empty.
        pawn_attackers_white[sq] = bit_at(f - 1, r - 1) | bit_at(f + 1, r - 1);
        pawn_attackers_black[sq] = bit_at(f - 1, r + 1) | bit_at(f + 1, r + 1);
    }
}

void init_files_and_ranks() {
    for (int i = 0; i < 8; ++i) {
        // The edge tests also keep file_mask from shifting by a negative count or reaching past
        // file h.
        adjacent_files[i] = (i > 0 ? file_mask(i - 1) : 0) | (i < 7 ? file_mask(i + 1) : 0);
        files_left_of[i] = files_right_of[i] = 0;
        ranks_above[i] = ranks_below[i] = 0;
        for (int j = 0; j < 8; ++j) {
            if (j < i) files_left_of[i] |= file_mask(j), ranks_below[i] |= rank_mask(j);
            if (j > i) files_right_of[i] |= file_mask(j), ranks_above[i] |= rank_mask(j);
        }
        ranks_at_or_above[i] = ranks_above[i] | rank_mask(i);
        ranks_at_or_below[i] = ranks_below[i] | rank_mask(i);
    }
}

void init_pawn_masks() {
    for (int sq = 0; sq < 64; ++sq) {
        const int f = file_of(sq), r = rank_of(sq);
        const Bitboard adjacent = adjacent_files[f];
        const Bitboard own = file_mask(f);
        Bitboard near_ranks = 0;
        for (int rr = r - 2; rr <= r + 2; ++rr)
            if (rr >= 0 && rr < 8) near_ranks |= rank_mask(rr);
        pawn_adjacent_near[sq] = adjacent & near_ranks;
        // For a white pawn on e4 this is files d, e and f on ranks 5 to 8, where an enemy pawn
        // could block it or guard its path.
        passed_pawn_mask_white[sq] = (own | adjacent) & ranks_above[r];
        passed_pawn_mask_black[sq] = (own | adjacent) & ranks_below[r];
        // The pawn's own rank counts as behind, so a neighbour standing beside it is included.
        adjacent_behind_white[sq] = adjacent & ranks_at_or_below[r];
        adjacent_behind_black[sq] = adjacent & ranks_at_or_above[r];
        file_ahead_white[sq] = own & ranks_above[r];
        file_ahead_black[sq] = own & ranks_below[r];
        file_without_square[sq] = own & ~square_bb(sq);
        square_two_left[sq] = bit_at(f - 2, r);
        // Both rays run toward the farther side edge and go on past the centre: from c1 the set is
        // d2, e3, f4, g5 and h6.
        diagonals_toward_centre[sq] = f <= 3 ? ray(sq, 1, 1) | ray(sq, 1, -1)
                                             : ray(sq, -1, 1) | ray(sq, -1, -1);
    }
}

void init_race_masks() {
    for (int sq = 0; sq < 64; ++sq) {
        const int f = file_of(sq), r = rank_of(sq);
        // The double step saves a pawn on its start rank one move, so ranks 2 and 3 both need 5.
        const int white_moves = r == 1 ? 5 : 7 - r;
        const int black_moves = r == 6 ? 5 : r;
        const int white_queen_square = 56 + f, black_queen_square = f;
        Bitboard ww = 0, wb = 0, bw = 0, bb = 0;
        for (int k = 0; k < 64; ++k) {
            const int dw = king_distance(k, white_queen_square);
            const int db = king_distance(k, black_queen_square);
            // The king is outside when it cannot reach the queening square in time; if its side
            // moves first, it gains one step. A white pawn on a4 needs 4 moves. A king on f4 is 5
            // steps from a8: outside with white to move (5 > 4), inside with black to move (5 is
            // not > 5).
            if (dw > white_moves) ww |= square_bb(k);
            if (dw > white_moves + 1) wb |= square_bb(k);
            if (db > black_moves + 1) bw |= square_bb(k);
            if (db > black_moves) bb |= square_bb(k);
        }
        // A pawn on its own first rank gets an empty set, so no king ever counts as outside its
        // square.
        outside_square_white_wtm[sq] = r == 0 ? 0 : ww;
        outside_square_white_btm[sq] = r == 0 ? 0 : wb;
        outside_square_black_wtm[sq] = r == 7 ? 0 : bw;
        outside_square_black_btm[sq] = r == 7 ? 0 : bb;

        // Edge files look only at their one inner neighbour.
        Bitboard files = f == 0 ? file_mask(1) : f == 7 ? file_mask(6) : file_mask(f) | adjacent_files[f];
        // A pawn on e6 gets d, e and f on ranks 7 and 8, one on e5 only those on rank 7, and one
        // on a6 just b7 and b8.
        queening_zone_white[sq] = r >= 5   ? files & (rank_mask(6) | rank_mask(7))
                                  : r == 4 ? files & rank_mask(6)
                                           : 0;
        queening_zone_black[sq] = r <= 2   ? files & (rank_mask(1) | rank_mask(0))
                                  : r == 3 ? files & rank_mask(1)
                                           : 0;
    }
}

int sign(int x) { return (x > 0) - (x < 0); }

void init_geometry() {
    for (int a = 0; a < 64; ++a) {
        const int fa = file_of(a), ra = rank_of(a);
        diagonals_through[a] = ray(a, 1, 1) | ray(a, 1, -1) | ray(a, -1, 1) | ray(a, -1, -1);
        orthogonals_through[a] = ray(a, 1, 0) | ray(a, -1, 0) | ray(a, 0, 1) | ray(a, 0, -1);
        // The rays leave out their origin, so this complement contains a itself.
        off_diagonals[a] = ~diagonals_through[a];
        off_orthogonals[a] = ~orthogonals_through[a];
        for (int b = 0; b < 64; ++b) {
            const int fb = file_of(b), rb = rank_of(b);
            uint8_t kind = LINE_NONE;
            if (a != b) {
                // Squares on one diagonal share file + rank or file - rank. For two different
                // squares at most one of the four tests holds; equal squares would pass them all,
                // hence the guard above.
                if (fa + ra == fb + rb) kind = LINE_DIAG_A8H1;
                else if (fa - ra == fb - rb) kind = LINE_DIAG_A1H8;
                else if (ra == rb) kind = LINE_RANK;
                else if (fa == fb) kind = LINE_FILE;
            }
            line_type[a][b] = kind;

            Bitboard between = 0, evasion = king_attacks[a];
            if (kind != LINE_NONE) {
                const int df = sign(fb - fa), dr = sign(rb - ra);
                // The walk ends only because a and b are known to share a line, so the unit steps
                // land exactly on b. Adjacent squares give an empty set.
                for (int f = fa + df, r = ra + dr; f != fb || r != rb; f += df, r += dr)
                    between |= bit_at(f, r);
                const Bitboard toward = bit_at(fa + df, ra + dr);
                const Bitboard behind = bit_at(fa - df, ra - dr);
                // With the king on a and a line checker on b, stepping along the line stays in
                // check, also on the far side that the king itself shields. King e4 and rook e8
                // lose e5 and e3; with the rook on e5 only e3 goes, since e5 is then the capture.
                evasion &= ~(behind | (toward == square_bb(b) ? 0 : toward));
            }
            // b is included because capturing the checker also answers the check. Without a common
            // line, as with a knight, b is the whole set.
            interposition_mask[a][b] = between | square_bb(b);
            king_evasion_mask[a][b] = evasion;
        }
    }
}

}  // namespace

// init_files_and_ranks must run before init_pawn_masks and init_race_masks, which read
// adjacent_files, and init_leapers before init_geometry, which starts each evasion set from
// king_attacks. In another order those masks would be built from zeros.
void init_bitboard_tables() {
    for (int sq = 0; sq < 64; ++sq) {
        square_bit[sq] = square_bb(sq);
        square_clear[sq] = ~square_bb(sq);
        square_bit_rotated[ROTATED_DIAG_A1H8][sq] = square_bb(diag_a1h8_bit(sq));
        square_bit_rotated[ROTATED_DIAG_A8H1][sq] = square_bb(diag_a8h1_bit(sq));
        square_bit_rotated[ROTATED_FILE][sq] = square_bb(rot90_bit(sq));
        for (int b = 0; b < 3; ++b) square_clear_rotated[b][sq] = ~square_bit_rotated[b][sq];
    }
    init_lines();
    init_leapers();
    init_files_and_ranks();
    init_pawn_masks();
    init_race_masks();
    init_geometry();
    init_hash_keys();
}

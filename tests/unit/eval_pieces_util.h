// Helpers of the piece-term tests: the evaluation's known colour
// asymmetries, dense random positions, and the piece terms of a set-up
// position traced term by term.
#pragma once

#include <cstring>
#include <string>

#include "board/state.h"
#include "board/tables.h"
#include "board_test_util.h"
#include "eval/piece_tables.h"
#include "eval/pieces.h"
#include "eval/pawns.h"
#include "eval/score.h"
#include "eval_driver_util.h"

namespace eval_test {

// The evaluation's deliberate colour asymmetries, in the current position.
// There is one: of two rooks shut in by their own king (in the corner
// squares next to it), white takes the lower-numbered square and black the
// higher-numbered one. When the two rooks stand on one rank the choices do
// not mirror each other, so a position and its colour-flipped twin may
// score differently. Everything else must mirror exactly.
inline bool rook_trap_tie_break_differs() {
    const Bitboard* bb = position.piece_bb;
    if (bb[WHITE_KING]) {
        const Bitboard rooks = bb[WHITE_ROOK] & rook_trap_squares[position.white_king_square];
        // Black's rule on the mirrored rooks, mirrored back.
        if (rooks && lowest_square(rooks) != (highest_square(board_test::flip_bb(rooks)) ^ 56)) return true;
    }
    if (bb[BLACK_KING]) {
        const Bitboard rooks = bb[BLACK_ROOK] & rook_trap_squares[position.black_king_square];
        if (rooks && highest_square(rooks) != (lowest_square(board_test::flip_bb(rooks)) ^ 56)) return true;
    }
    return false;
}

inline bool known_colour_asymmetry() { return rook_trap_tie_break_differs(); }

// A random crowded position: both kings apart, then up to 24 men of any
// kind (pawns on ranks 2-7), so that attacks, pins, checks, outposts and
// king attacks of every sort occur. Sometimes a king stands beside its
// corner rooks.
inline std::string random_crowded_position(Rng& rng) {
    char board[64];
    std::memset(board, 0, sizeof board);
    auto apart = [](int a, int b) {
        const int df = (a & 7) - (b & 7), dr = (a >> 3) - (b >> 3);
        return df * df > 1 || dr * dr > 1;
    };
    int wk = rng.below(64), bk;
    do bk = rng.below(64);
    while (!apart(wk, bk));
    if (rng.below(4) == 0) {  // corner set-ups for the rooks shut in
        static const int kings[] = {1, 2, 5, 6};
        wk = kings[rng.below(4)];
        do bk = rng.below(64);
        while (!apart(wk, bk));
        for (int s : {0, 1, 6, 7, 8, 9, 14, 15})
            if (s != wk && s != bk && rng.below(3) == 0) board[s] = 'R';
    }
    board[wk] = 'K';
    board[bk] = 'k';
    const char letters[] = "PPPPNBRQpppppnbrq";
    const int count = 4 + rng.below(21);
    for (int i = 0; i < count; ++i) {
        const int s = rng.below(64);
        const char c = letters[rng.below(int(sizeof letters) - 1)];
        if (board[s] || ((c == 'P' || c == 'p') && (s < 8 || s >= 56))) continue;
        board[s] = c;
    }
    return placement_to_fen(board, rng.below(2) ? "w - - 0 1" : "b - - 0 1");
}

// The current position's pawn entry, filled if stale.
inline const PawnEntry& valid_pawn_entry() {
    PawnEntry& entry = pawn_hash_entry(current_ply->pawn_key);
    if (entry.key != current_ply->pawn_key) evaluate_pawn_structure(entry);
    return entry;
}

// The piece terms of a position, term by term.
inline PieceTrace traced_pieces(const std::string& fen) {
    set_up_cold(fen);
    PieceTrace trace;
    evaluate_pieces_traced(valid_pawn_entry(), trace);
    return trace;
}

inline std::string pair_text(PackedScore s) {
    return "(" + std::to_string(score_opening(s)) + ", " + std::to_string(score_endgame(s)) + ")";
}

}  // namespace eval_test

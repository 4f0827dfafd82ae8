// Piece terms, threats and king safety of the complete evaluation.
#pragma once

#include "board/types.h"
#include "eval/pawns.h"

// Scores the pawns' attacks, every piece and the kings, white's point of
// view, and fills the current record's attack maps, checkers and line
// blockers while doing so. Runs after the pawn entry is valid.
//
// The line blockers hold, for each slider on a line with the enemy king,
// the squares that both its rays and the king's rays along that line reach:
// the single piece between them, or, when the slider gives check, the empty
// squares between them. The slider is entered in blocker_slider_white or
// _black at the lowest of those squares.
PackedScore evaluate_pieces(const PawnEntry& entry);

// The same evaluation with each group of terms summed on its own (white's
// point of view, black's terms subtracted) and the counters behind king
// danger and double threats; for tests and tuning, off the hot path.
enum PieceTerm : int {
    TERM_BLOCKED_PAWNS,
    TERM_KING_ZONE_DEFENCE,  // pieces whose attacks meet their own king's zone
    TERM_MOBILITY,
    TERM_ATTACKS,            // attacks on enemy pawns and pieces
    TERM_ATTACKED_BY_PAWN,   // pieces standing where an enemy pawn attacks
    TERM_ROOK_FILE,
    TERM_OUTPOST,
    TERM_RANKS,              // queens and rooks on the sixth to eighth ranks
    TERM_BISHOP_COLOUR,
    TERM_TRAPPED_BISHOP,
    TERM_LINE_BLOCKER,
    TERM_LOOSE_PAWNS,
    TERM_ROOK_SHUT_IN,
    TERM_KING_DANGER,
    TERM_DOUBLE_THREATS,
    TERM_EDGE_FILE,
    PIECE_TERM_COUNT
};

struct PieceTrace {
    PackedScore term[PIECE_TERM_COUNT];
    // By side (BLACK = 0, WHITE = 1): about that side's king or against
    // that side.
    int king_attackers[2];
    int king_attack_weight[2];
    int king_danger[2];
    int threats[2];
};

PackedScore evaluate_pieces_traced(const PawnEntry& entry, PieceTrace& trace);

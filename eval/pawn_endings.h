// King-and-pawn endings: positions without knights, bishops, rooks and
// queens are scored from the pawn structure, the pawn race and the KPK
// bitbases, and fill their own attack maps and checkers.
#pragma once

#include <cstdint>

#include "board/state.h"
#include "eval/pawns.h"

// Phase-0 positions go to the pawn-ending scoring instead of the complete
// evaluation.
constexpr bool PAWN_ENDINGS_SCORED = true;

// Only kings and pawns on the board. The phase alone cannot tell: it is an
// 8-bit sum that a set-up with dozens of pieces can carry round to 0, and
// the ending's maps would then miss every piece's attacks and checks.
inline bool only_kings_and_pawns() {
    const Bitboard* bb = position.piece_bb;
    return (bb[WHITE_PIECES] | bb[BLACK_PIECES]) ==
           (bb[WHITE_PAWN] | bb[BLACK_PAWN] | bb[WHITE_KING] | bb[BLACK_KING]);
}

// They finish the evaluation of the current record: eval, positional part,
// lazy count 0, attack maps, checkers and empty line blockers. The side in
// the name is the side to move.
void evaluate_pawn_ending_white(int32_t material, uint8_t scale, PawnEntry& entry);
void evaluate_pawn_ending_black(int32_t material, uint8_t scale, PawnEntry& entry);

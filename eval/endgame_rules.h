// Endgame corrections of the final score, white's point of view: the drive
// of a bare king toward the mating corners, and the draw recognisers for a
// single minor piece with pawns.
#pragma once

#include <cstdint>

// Bishop and knight against a bare king: pushes the defending king toward
// the corners of the bishop's colour and toward the edge.
int32_t apply_mating_drive(int32_t t);

// A side ahead with one knight or bishop as its only piece: 0 for the
// wrong-corner rook-pawn and the pawnless cases.
int32_t apply_draw_recognizers(int32_t t, uint8_t material_flags);

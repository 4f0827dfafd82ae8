// Packed (opening, endgame) scores.
//
// A PackedScore holds opening * 65536 + endgame, so packed terms add and
// subtract as plain integers. Packing is done by multiplication, never by
// shifting a possibly negative value. A negative endgame half borrows one
// from the opening half, which the unpacking below gives back. Both halves
// stay within -32767..32767.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr PackedScore make_score(int opening, int endgame) {
    return PackedScore(opening * 65536 + endgame);
}

// The low 16 bits read as a signed number.
constexpr int score_endgame(PackedScore s) {
    const int low = int(uint32_t(s) & 0xffffu);
    return low >= 0x8000 ? low - 0x10000 : low;
}

// The high 16 bits read as signed, plus one when the endgame half is
// negative: the exact quotient once the endgame half is taken away.
constexpr int score_opening(PackedScore s) {
    return int((int64_t(s) - score_endgame(s)) / 65536);
}

// Blend by game phase p (0 = bare endgame, 32 = full opening material),
// truncating toward zero; not clamped.
constexpr int blend_score(PackedScore s, int phase) {
    return ((32 - phase) * score_endgame(s) + phase * score_opening(s)) / 32;
}

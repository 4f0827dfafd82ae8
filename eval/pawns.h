// Pawn structure and the pawn hash: everything the evaluation derives from
// the pawns alone, with the two king squares and the castling rights, which
// is exactly what the pawn key covers.
#pragma once

#include <cstdint>

#include "board/types.h"

struct PawnEntry {
    uint64_t key;  // pawn key of the position that filled the entry
    // Weighted pawn counts by square colour, for the bishop terms.
    uint8_t white_light_pawns;
    uint8_t white_dark_pawns;
    uint8_t black_light_pawns;
    uint8_t black_dark_pawns;
    // Bit f: file f holds a passed (or candidate) pawn of that side.
    uint8_t white_passed_files;
    uint8_t black_passed_files;
    // 0..36: how much of a small lead the side's pawns fail to hold.
    uint8_t white_draw_factor;
    uint8_t black_draw_factor;
    // King shelter penalties, opening half only.
    PackedScore white_shelter;
    PackedScore black_shelter;
    // Every pawn-structure term, white's point of view.
    PackedScore score;
    // Number of files holding a pawn of that side.
    uint8_t white_pawn_files;
    uint8_t black_pawn_files;
};

static_assert(sizeof(PawnEntry) == 32, "65536 entries make 2 MB");

constexpr uint32_t PAWN_HASH_SIZE = 65536;

// Allocated once at start-up and never cleared: an entry is valid while its
// key equals the whole pawn key, so stale entries are simply refilled.
extern PawnEntry* pawn_hash;
// PAWN_HASH_SIZE - 1; 0 when the table could not be had and a single entry
// serves instead (every position then refills it, but scores are unchanged).
extern uint32_t pawn_hash_mask;

inline PawnEntry& pawn_hash_entry(uint64_t pawn_key) {
    return pawn_hash[pawn_key & pawn_hash_mask];
}

void pawn_hash_alloc();

// Fills the entry for the current position.
void evaluate_pawn_structure(PawnEntry& entry);

// By square, a1 first: how much a pawn there weighs in the colour counts.
extern const uint8_t pawn_colour_weight[64];

// Distance used by the pawn terms between a king and a square: ranks count
// half as much when the king stands on the pawn's forward side (a higher
// square for a white pawn, a lower one for a black pawn).
template <Side S>
constexpr int pawn_king_distance(int king, int sq) {
    const int df = file_of(king) > file_of(sq) ? file_of(king) - file_of(sq) : file_of(sq) - file_of(king);
    const int dr = rank_of(king) > rank_of(sq) ? rank_of(king) - rank_of(sq) : rank_of(sq) - rank_of(king);
    const bool forward = S == WHITE ? king > sq : king < sq;
    const int a = 6 * df, b = (forward ? 3 : 6) * dr;
    return a > b ? a : b;
}
constexpr int pawn_king_distance_white(int king, int sq) { return pawn_king_distance<WHITE>(king, sq); }
constexpr int pawn_king_distance_black(int king, int sq) { return pawn_king_distance<BLACK>(king, sq); }

// Shelter penalty of side S's king on the given square with the given own
// pawns, against the enemy pawns of the current position.
template <Side S>
int king_shelter_score(int king, Bitboard own_pawns);
int king_shelter_score_white(int king, Bitboard own_pawns);

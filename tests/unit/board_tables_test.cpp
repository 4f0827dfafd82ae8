// Lookup tables and hash keys: worked check values, slider look-ups against
// ray tracing, and mirror symmetry of the white/black masks.
#include <gtest/gtest.h>

#include "board/keys.h"
#include "board/tables.h"
#include "board_test_util.h"

using namespace board_test;

// Checks the board look-up tables and hash keys against entries worked by hand, a slow ray walk,
// and each other through colour mirroring. Random occupancies are converted to each rotated
// layout, and every look-up must equal the walk on the plain board. The tests only read shared
// tables; the global test environment calls init_bitboard_tables before the first test. The key
// test reruns the generator from hash_key_seed to check which outputs form which key.
TEST(BoardTables, CheckValues) {
    // Bit numbers in the two diagonal layouts, where each diagonal's squares are consecutive,
    // ordered by file. For f1 in a8h1, the five shorter diagonals before it take 1+2+3+4+5 = 15
    // bits and f1 is sixth on its own, so bit 20.
    struct Bits {
        const char* square;
        int a8h1, a1h8;
    } bits[] = {{"h1", 35, 0}, {"a1", 0, 28}, {"a8", 28, 63}, {"h8", 63, 35}, {"f1", 20, 3}, {"d8", 49, 57}};
    for (const Bits& b : bits) {
        EXPECT_EQ(square_bit_rotated[ROTATED_DIAG_A8H1][sq(b.square)], Bitboard(1) << b.a8h1) << b.square;
        EXPECT_EQ(square_bit_rotated[ROTATED_DIAG_A1H8][sq(b.square)], Bitboard(1) << b.a1h8) << b.square;
    }
    // Files follow one another with rank 8 first, so a1 is bit 7 and h1 is 8 * 7 + 7 = 63.
    EXPECT_EQ(square_bit_rotated[ROTATED_FILE][sq("a8")], Bitboard(1));
    EXPECT_EQ(square_bit_rotated[ROTATED_FILE][sq("a1")], Bitboard(1) << 7);
    EXPECT_EQ(square_bit_rotated[ROTATED_FILE][sq("h1")], Bitboard(1) << 63);
    for (int s = 0; s < 64; ++s)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(square_clear_rotated[b][s], ~square_bit_rotated[b][s]);

    // A shift is the line's first bit plus one, since a blocker on an edge square cannot change
    // the attacks. The a8h1 diagonal through d4 starts at bit 21, giving 22; the single square h8
    // starts at 63, giving 64.
    const int d4 = sq("d4");
    EXPECT_EQ(line_shift[LINE_DIAG_A8H1][d4], 22);
    EXPECT_EQ(line_shift[LINE_DIAG_A1H8][d4], 29);
    EXPECT_EQ(line_shift[LINE_RANK][d4], 25);
    EXPECT_EQ(line_shift[LINE_FILE][d4], 25);
    EXPECT_EQ(line_shift[LINE_DIAG_A8H1][sq("h8")], 64);
    EXPECT_EQ(line_shift[LINE_DIAG_A1H8][sq("a8")], 64);
    EXPECT_EQ(line_shift[LINE_DIAG_A8H1][sq("a1")], 1);
    EXPECT_EQ(line_shift[LINE_DIAG_A1H8][sq("h1")], 1);

    EXPECT_EQ(line_attacks[LINE_RANK][sq("d1")][0], squares({"a1", "b1", "c1", "e1", "f1", "g1", "h1"}));
    // Index bit 0 stands for the line's second square, so bit 4 is f1, and the blocker itself
    // stays in the set.
    EXPECT_EQ(line_attacks[LINE_RANK][sq("d1")][1 << 4], squares({"a1", "b1", "c1", "e1", "f1"}));
    EXPECT_EQ(line_attacks[LINE_FILE][sq("a1")][0], FILE_A & ~squares({"a1"}));
    EXPECT_EQ(line_attacks[LINE_FILE][sq("a1")][1 << 5], squares({"a2"}));
    // A one-square diagonal has no attacks, so its entries must be empty whatever index the shift
    // yields.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(line_attacks[LINE_DIAG_A8H1][sq("h8")][i], 0u);
        EXPECT_EQ(line_attacks[LINE_DIAG_A1H8][sq("a8")][i], 0u);
        EXPECT_EQ(line_attacks[LINE_DIAG_A8H1][sq("a1")][i], 0u);
        EXPECT_EQ(line_attacks[LINE_DIAG_A1H8][sq("h1")][i], 0u);
    }
    // The masked shift of the far corners looks up an empty entry.
    EXPECT_EQ(line_lookup(LINE_DIAG_A8H1, sq("h8"), ~Bitboard(0)), 0u);
    EXPECT_EQ(line_lookup(LINE_DIAG_A1H8, sq("a8"), ~Bitboard(0)), 0u);

    // b1 drops out because it lies on the line to c1. An adjacent b2 stays in as a possible
    // capture, and f6, on no common line with e4, removes nothing.
    EXPECT_EQ(king_evasion_mask[sq("a1")][sq("c1")], squares({"a2", "b2"}));
    EXPECT_EQ(king_evasion_mask[sq("a1")][sq("b2")], squares({"a2", "b1", "b2"}));
    EXPECT_EQ(king_evasion_mask[sq("e4")][sq("f6")], king_attacks[sq("e4")]);
    // The far end belongs to the mask, so capturing there counts as well as blocking.
    EXPECT_EQ(interposition_mask[sq("e1")][sq("e8")], FILE_A << 4 & ~squares({"e1"}));
    EXPECT_EQ(interposition_mask[sq("e1")][sq("f3")], squares({"f3"}));
    // These squares are at least six king steps from a8, by file distance on g and h or by rank
    // distance on ranks 1 and 2.
    EXPECT_EQ(outside_square_white_wtm[sq("a2")],
              RANK_1 | RANK_2 | ((FILE_A << 6 | FILE_A << 7) & ~(RANK_1 | RANK_2)));
    EXPECT_EQ(outside_square_white_wtm[sq("a1")], 0u);
    EXPECT_EQ(queening_zone_white[sq("a7")], squares({"b7", "b8"}));
    EXPECT_EQ(queening_zone_white[sq("e5")], squares({"d7", "e7", "f7"}));
    EXPECT_EQ(queening_zone_white[sq("e4")], 0u);

    EXPECT_EQ(line_type[sq("e4")][sq("e4")], LINE_NONE);
    EXPECT_EQ(line_type[sq("a1")][sq("h8")], LINE_DIAG_A1H8);
    EXPECT_EQ(line_type[sq("a1")][sq("b3")], LINE_NONE);
    EXPECT_EQ(line_type[sq("h1")][sq("a8")], LINE_DIAG_A8H1);
    EXPECT_EQ(line_type[sq("a1")][sq("a5")], LINE_FILE);
    EXPECT_EQ(line_type[sq("c3")][sq("g3")], LINE_RANK);
    EXPECT_EQ(pawn_attackers_white[sq("a3")], squares({"b2"}));
    EXPECT_EQ(pawn_attackers_white[sq("e1")], 0u);
    EXPECT_EQ(pawn_attackers_black[sq("e6")], squares({"d7", "f7"}));
    EXPECT_EQ(square_two_left[sq("b5")], 0u);
    EXPECT_EQ(square_two_left[sq("e5")], squares({"c5"}));
    EXPECT_EQ(diagonals_toward_centre[sq("b2")], squares({"a1", "c3", "d4", "e5", "f6", "g7", "h8", "c1"}) & ~squares({"a1"}));
    EXPECT_EQ(pawn_adjacent_near[sq("a1")], squares({"b1", "b2", "b3"}));
    EXPECT_EQ(knight_attacks[sq("a1")], squares({"b3", "c2"}));
    EXPECT_EQ(king_attacks[sq("h8")], squares({"g8", "g7", "h7"}));
    EXPECT_EQ(popcount64(~Bitboard(0)), 64);
    EXPECT_EQ(popcount64(0), 0);
}

namespace {
// Walks from sq in one direction until the edge or the first occupied square.
Bitboard trace(int sq, int df, int dr, Bitboard occ) {
    // The blocker is added before the walk stops, so its square counts as attacked. Stepping file
    // and rank separately prevents wrapping from h to a.
    Bitboard set = 0;
    for (int f = file_of(sq) + df, r = rank_of(sq) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
         f += df, r += dr) {
        set |= square_bb(8 * r + f);
        if (occ & square_bb(8 * r + f)) break;
    }
    return set;
}
}  // namespace

TEST(BoardTables, SliderLookupsMatchRayTracing) {
    Rng rng(12345);
    const int rounds = 3000 / LOOP_SCALE;
    for (int round = 0; round < rounds; ++round) {
        // Sparse and dense occupancies alike.
        Bitboard occ = rng.next();
        if (round % 3 == 1) occ &= rng.next() & rng.next();
        if (round % 3 == 2) occ |= rng.next();
        Bitboard rot90 = 0, a8h1 = 0, a1h8 = 0;
        for (int s = 0; s < 64; ++s)
            if (occ & square_bb(s)) {
                rot90 |= square_bb(rot90_bit(s));
                a8h1 |= square_bb(diag_a8h1_bit(s));
                a1h8 |= square_bb(diag_a1h8_bit(s));
            }
        for (int s = 0; s < 64; ++s) {
            // The slider's own square may be set or clear in occ; trace never tests it, so the
            // tables must give the same answer either way.
            ASSERT_EQ(line_lookup(LINE_RANK, s, occ), trace(s, 1, 0, occ) | trace(s, -1, 0, occ));
            ASSERT_EQ(line_lookup(LINE_FILE, s, rot90), trace(s, 0, 1, occ) | trace(s, 0, -1, occ));
            ASSERT_EQ(line_lookup(LINE_DIAG_A8H1, s, a8h1), trace(s, 1, -1, occ) | trace(s, -1, 1, occ));
            ASSERT_EQ(line_lookup(LINE_DIAG_A1H8, s, a1h8), trace(s, 1, 1, occ) | trace(s, -1, -1, occ));
        }
    }
}

TEST(BoardTables, WhiteAndBlackMasksMirror) {
    struct Pair {
        const char* name;
        const Bitboard* white;
        const Bitboard* black;
    } pairs[] = {
        {"pawn_attackers", pawn_attackers_white, pawn_attackers_black},
        {"passed_pawn_mask", passed_pawn_mask_white, passed_pawn_mask_black},
        {"adjacent_behind", adjacent_behind_white, adjacent_behind_black},
        {"file_ahead", file_ahead_white, file_ahead_black},
        {"outside_square own move", outside_square_white_wtm, outside_square_black_btm},
        {"outside_square other move", outside_square_white_btm, outside_square_black_wtm},
        {"queening_zone", queening_zone_white, queening_zone_black},
    };
    // s ^ 56 keeps the file and mirrors the rank, so a2 (8) pairs with a7 (48); flip_bb mirrors
    // the resulting set likewise.
    for (const Pair& p : pairs)
        for (int s = 0; s < 64; ++s) EXPECT_EQ(p.white[s], flip_bb(p.black[s ^ 56])) << p.name << " " << s;
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(ranks_above[r], flip_bb(ranks_below[7 - r]));
        EXPECT_EQ(ranks_at_or_above[r], flip_bb(ranks_at_or_below[7 - r]));
    }
}

TEST(HashKeys, GeneratorAndKeyOrder) {
    MtState mt;
    mt_seed(mt, hash_key_seed);
    // Two outputs make one key: 1 for the side, 4 for castling, 16 * 64 for pieces and 8 for ep,
    // 1037 keys in all.
    uint32_t outputs[2074];
    for (uint32_t& o : outputs) o = mt_next(mt);
    EXPECT_EQ(outputs[0], 0xd44a172cu);
    EXPECT_EQ(outputs[1], 0x1385a127u);
    EXPECT_EQ(outputs[2], 0x019f2e25u);
    EXPECT_EQ(outputs[3], 0x8ca277aeu);
    auto pair = [&](int i) { return uint64_t(outputs[i]) << 32 | outputs[i + 1]; };
    EXPECT_EQ(hash_key_side, 0xd44a172c1385a127ULL);
    EXPECT_EQ(hash_key_castle[1], 0x019f2e258ca277aeULL);
    EXPECT_EQ(hash_key_castle[8], pair(8));
    EXPECT_EQ(hash_key_piece[0][0], pair(10));
    EXPECT_EQ(hash_key_piece[15][63], pair(10 + 2 * 1023));
    EXPECT_EQ(hash_key_ep[7], pair(2072));
    EXPECT_EQ(hash_key_castle[0], 0u);
    // A key for several rights is the XOR of its single-bit keys, so one XOR with the changed
    // bits' key leads from one state to another.
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b) EXPECT_EQ(hash_key_castle[a] ^ hash_key_castle[b], hash_key_castle[a ^ b]);
    EXPECT_EQ(hash_key_castle[15] ^ hash_key_castle[12], hash_key_castle[3]);
}

// The material table: worked endings and whole-table colour symmetry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/state.h"
#include "eval/material.h"

namespace {

class MaterialTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_material_table(); }
};

// Table index of a piece set: upper case white, lower case black; L and D
// are bishops on light and dark squares. Built from the board's own
// material increments, so the index layout is checked against make-move's.
uint32_t index_of(const char* pieces) {
    uint32_t word = 0;
    for (const char* c = pieces; *c; ++c) {
        PieceCode code = EMPTY;
        switch (*c | 0x20) {
        case 'p': code = WHITE_PAWN; break;
        case 'n': code = WHITE_KNIGHT; break;
        case 'l': code = WHITE_LIGHT_BISHOP; break;
        case 'd': code = WHITE_DARK_BISHOP; break;
        case 'r': code = WHITE_ROOK; break;
        case 'q': code = WHITE_QUEEN; break;
        default: ADD_FAILURE() << "bad piece letter " << *c;
        }
        if (*c >= 'a') code += BLACK_OFFSET;
        word += material_increment[code];
    }
    return material_index(word);
}

TEST_F(MaterialTable, WorkedEndings) {
    struct Case {
        const char* pieces;
        int value;
        int scale;  // -1: not checked
        int flags;  // -1: not checked
    };
    const Case cases[] = {
        {"", 0, 192, 0x00},
        {"QRRLDNNPPPPPPPPqrrldnnpppppppp", 0, 128, 0x03},
        {"Q", 1056, 128, 0x02},
        {"q", -1056, 128, 0x01},
        {"P", 125, 184, 0x1c},
        {"p", -125, 184, 0x1c},
        {"LN", 680, 128, 0x82},
        {"DN", 680, 128, 0x82},
        {"ln", -680, 128, 0x81},
        {"NN", 0, 128, 0x02},
        {"NNp", 159, 128, 0x02},
        {"nnP", -159, 128, 0x01},
        {"Rl", 23, 128, 0x42},
        {"Rn", 52, 128, 0x42},
        {"RPr", 89, 98, 0x0b},
        {"RRq", 4, 128, 0x03},
        {"QR", 1556, 128, 0x02},
        {"QRRr", 1298, 128, 0x03},
        {"QRLqr", 126, 128, 0x03},
        {"RRNrr", 90, 128, 0x03},
        {"RLdn", 179, 128, 0x03},
        {"RLln", 51, 128, 0x03},
        {"LPPPdpp", -1, 60, -1},
        {"LPPPlpp", -1, 126, -1},
        {"LPPPPpppp", -1, -1, 0x20},
        {"LPPPPPppppp", -1, -1, 0x22},
        {"PPPPPPppppp", 125, 144, 0x00},
        // Class bits: one queen or one rook each, pawns any.
        {"QPPqp", -1, 114, 0x07},
        {"Rr", 0, 96, 0x0b},
        // Rook and bishop each, bishops on different colours.
        {"RLPrdp", -1, 113, -1},
        {"RLPrlp", -1, 128, -1},
        {"NPn", -1, 129, -1},
    };
    for (const Case& c : cases) {
        const MaterialEntry& e = material_table[index_of(c.pieces)];
        if (c.value != -1) {
            EXPECT_EQ(e.value, c.value) << c.pieces;
        }
        if (c.scale != -1) {
            EXPECT_EQ(e.scale, c.scale) << c.pieces;
        }
        if (c.flags != -1) {
            EXPECT_EQ(e.flags, c.flags) << c.pieces;
        }
    }
}

// Digits of the material index, lowest first, and their radices.
constexpr int DIGITS = 12;
constexpr int RADIX[DIGITS] = {2, 2, 3, 3, 2, 2, 2, 2, 3, 3, 9, 9};

int encode(const int (&d)[DIGITS]) {
    int index = 0;
    for (int i = DIGITS - 1; i >= 0; --i) index = index * RADIX[i] + d[i];
    return index;
}

uint8_t swap_sides(uint8_t flags) {
    uint8_t out = flags & (MATERIAL_FLAG_CLASS | MATERIAL_FLAG_MATING_DRIVE);
    if (flags & MATERIAL_FLAG_WHITE_PIECES) out |= MATERIAL_FLAG_BLACK_PIECES;
    if (flags & MATERIAL_FLAG_BLACK_PIECES) out |= MATERIAL_FLAG_WHITE_PIECES;
    if (flags & MATERIAL_FLAG_WHITE_RECOGNIZER) out |= MATERIAL_FLAG_BLACK_RECOGNIZER;
    if (flags & MATERIAL_FLAG_BLACK_RECOGNIZER) out |= MATERIAL_FLAG_WHITE_RECOGNIZER;
    return out;
}

// Exchanging the colours of every piece negates the value and swaps the side
// flags; scale, class and mating drive stay. Turning the board keeps each
// bishop's square colour, flipping it top to bottom changes it: both must
// give the same entry.
TEST_F(MaterialTable, ColourSwapOfEveryEntry) {
    for (int index = 0; index < MATERIAL_TABLE_SIZE; ++index) {
        int d[DIGITS];
        int rest = index;
        for (int i = 0; i < DIGITS; ++i) {
            d[i] = rest % RADIX[i];
            rest /= RADIX[i];
        }
        // Pairs (white, black): queens 0/1, rooks 2/3, light bishops 4/6,
        // dark bishops 5/7, knights 8/9, pawns 10/11.
        const int turned[DIGITS] = {d[1], d[0], d[3], d[2], d[6], d[7], d[4], d[5],
                                    d[9], d[8], d[11], d[10]};
        const int flipped[DIGITS] = {d[1], d[0], d[3], d[2], d[7], d[6], d[5], d[4],
                                     d[9], d[8], d[11], d[10]};
        const MaterialEntry& e = material_table[index];
        for (int other : {encode(turned), encode(flipped)}) {
            const MaterialEntry& m = material_table[other];
            ASSERT_EQ(m.value, -e.value) << index;
            ASSERT_EQ(m.scale, e.scale) << index;
            ASSERT_EQ(m.flags, swap_sides(e.flags)) << index;
        }
    }
}

// Values are stored in 16 bits; a balance that wrapped would show up far
// outside the range any real material reaches.
TEST_F(MaterialTable, EveryEntryInRange) {
    int largest = 0;
    for (int index = 0; index < MATERIAL_TABLE_SIZE; ++index) {
        const MaterialEntry& e = material_table[index];
        ASSERT_LE(std::abs(e.value), 6000) << index;
        if (e.value > largest) largest = e.value;
        ASSERT_GE(e.scale, 48) << index;
        ASSERT_LE(e.scale, 192) << index;
        const int cls = e.flags & MATERIAL_FLAG_CLASS;
        ASSERT_TRUE(cls == 0 || cls == MATERIAL_CLASS_QUEENS || cls == MATERIAL_CLASS_ROOKS ||
                    cls == MATERIAL_CLASS_KPK)
            << index;
    }
    // Everything white can have against a bare king is the largest balance.
    EXPECT_EQ(largest, material_table[index_of("QRRLDNNPPPPPPPP")].value);
}

}  // namespace

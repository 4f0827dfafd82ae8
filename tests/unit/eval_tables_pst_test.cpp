// Packed scores, the piece-square tables and the king-shelter table.
#include <gtest/gtest.h>

#include <cstring>

#include "eval/king_shelter.h"
#include "eval/piece_square.h"
#include "eval/score.h"

namespace {

// Takes a lower-case file letter and a rank digit, a1 = 0 up to h8 = 63: "e4" gives (4 - 1) * 8 +
// 4 = 28. Nothing checks the name, so a bad one yields a wrong index.
int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

TEST(PackedScore, RoundTripsEveryHalfAndAddsAsIntegers) {
    // Both ends of the range and values close around zero. Pairing each with each covers every mix
    // of signs, including a negative endgame half under an opening half at its limit.
    const int samples[] = {-32767, -32766, -1000, -121, -24, -23, -7, -1, 0,
                           1,      7,      23,    120,  1000, 32766, 32767};
    for (int op : samples)
        for (int eg : samples) {
            const PackedScore s = make_score(op, eg);
            EXPECT_EQ(score_opening(s), op) << op << " " << eg;
            EXPECT_EQ(score_endgame(s), eg) << op << " " << eg;
        }
    // Sums of packed terms unpack to the sums of the halves.
    const PackedScore sum = make_score(-23, -7) + make_score(5, 12) - make_score(-40, 30);
    // The halves come to 22 and -25. The endgame total is negative, so the opening half is right
    // only if unpacking undoes the borrow left by the whole sum.
    EXPECT_EQ(score_opening(sum), -23 + 5 + 40);
    EXPECT_EQ(score_endgame(sum), -7 + 12 - 30);
    // A negative endgame half borrows one from the opening half.
    const PackedScore a2 = make_score(-23, -7);
    EXPECT_EQ(a2, -23 * 65536 - 7);
    // The bare upper 16 bits read one too low here, so opening halves must be taken with
    // score_opening, not with a plain shift.
    EXPECT_EQ(int16_t(uint32_t(a2) >> 16), -24);
}

TEST(PackedScore, BlendTruncatesTowardZero) {
    EXPECT_EQ(blend_score(make_score(100, -50), 32), 100);
    EXPECT_EQ(blend_score(make_score(100, -50), 0), -50);
    // The phase weighs the opening half and 32 minus the phase the endgame half: (100 * 16 - 50 *
    // 16) / 32 = 25.
    EXPECT_EQ(blend_score(make_score(100, -50), 16), 25);
    EXPECT_EQ(blend_score(make_score(1, 0), 1), 0);    // 1/32
    EXPECT_EQ(blend_score(make_score(-1, 0), 31), 0);  // -31/32
    // -33 * 31 = -1023, and -1023 / 32 is about -31.97. Division drops the fraction and gives -31,
    // where an arithmetic right shift would give -32.
    EXPECT_EQ(blend_score(make_score(-33, 0), 31), -31);
}

class PieceSquare : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests share the filled tables, so they
    // must only read them.
    static void SetUpTestSuite() { init_piece_square_tables(); }
};

TEST_F(PieceSquare, SpotValues) {
    struct Case {
        PieceCode piece;
        const char* square;
        int opening, endgame;
    };
    // The black rows can be derived from white ones: a black pawn on e5 mirrors a white one on e4,
    // so (4, -12) becomes (-4, 12).
    const Case cases[] = {
        {WHITE_KNIGHT, "a1", -58, -22},   {WHITE_KNIGHT, "d4", 20, 8},
        {WHITE_KNIGHT, "a8", -120, -15},  {WHITE_KNIGHT, "h8", -120, -15},
        {WHITE_KNIGHT, "b8", -21, -10},   {WHITE_PAWN, "e4", 4, -12},
        {WHITE_PAWN, "a2", -23, -7},      {WHITE_PAWN, "d7", 8, -8},
        {WHITE_KING, "g1", 49, -50},      {WHITE_KING, "e1", -1, -28},
        {WHITE_KING, "e4", -10, 22},      {WHITE_LIGHT_BISHOP, "a1", -7, 0},
        {WHITE_DARK_BISHOP, "a1", -7, 0}, {WHITE_DARK_BISHOP, "d4", 15, 5},
        {WHITE_LIGHT_BISHOP, "a8", -2, 0}, {WHITE_ROOK, "d1", 8, 0},
        {WHITE_ROOK, "a7", -4, 1},        {WHITE_ROOK, "h8", -4, -2},
        {WHITE_QUEEN, "a1", -16, -15},    {WHITE_QUEEN, "d1", -7, -7},
        {WHITE_QUEEN, "d4", 9, 5},        {BLACK_KNIGHT, "a1", 120, 15},
        {BLACK_PAWN, "e5", -4, 12},
    };
    for (const Case& c : cases) {
        const PackedScore s = piece_square[c.piece][sq(c.square)];
        EXPECT_EQ(score_opening(s), c.opening) << int(c.piece) << " " << c.square;
        EXPECT_EQ(score_endgame(s), c.endgame) << int(c.piece) << " " << c.square;
    }
}

TEST_F(PieceSquare, RowShapes) {
    for (int s = 0; s < 64; ++s) {
        // Zero rows let a sum take in an entry for an empty square without changing.
        EXPECT_EQ(piece_square[EMPTY][s], 0);
        EXPECT_EQ(piece_square[BLACK_PIECES][s], 0);
        if (rank_of(s) == 0 || rank_of(s) == 7) {
            EXPECT_EQ(piece_square[WHITE_PAWN][s], 0) << s;
            EXPECT_EQ(piece_square[BLACK_PAWN][s], 0) << s;
        }
        EXPECT_EQ(piece_square[WHITE_LIGHT_BISHOP][s], piece_square[WHITE_DARK_BISHOP][s]);
        EXPECT_EQ(score_opening(piece_square[WHITE_LIGHT_BISHOP][s]), bishop_square_value(s));
        // Codes 1 to 7 are the white pieces; adding BLACK_OFFSET gives the black piece of the same
        // kind.
        for (int p = 1; p < 8; ++p) {
            const PackedScore w = piece_square[p][s];
            // Black rows: the white row turned by 180 degrees and negated.
            const PackedScore b = piece_square[p + BLACK_OFFSET][63 - s];
            // For the knight on a1, s = 0: white has (-58, -22), so black on h8, square 63, must
            // have (58, 22).
            EXPECT_EQ(b, -w) << p << " " << s;
            // Negating the packed integer must negate each half by itself, even where a borrow
            // sits between them.
            EXPECT_EQ(score_opening(b), -score_opening(w));
            EXPECT_EQ(score_endgame(b), -score_endgame(w));
            // White rows are symmetric between the files, so turning equals
            // flipping the ranks.
            EXPECT_EQ(w, piece_square[p][s ^ 7]) << p << " " << s;
            // 63 - s equals s ^ 7 ^ 56, so this follows from the turned rows once the files are
            // symmetric.
            EXPECT_EQ(piece_square[p + BLACK_OFFSET][s], -piece_square[p][s ^ 56]) << p << " " << s;
        }
    }
}

TEST_F(PieceSquare, StartPositionSumsToZero) {
    const PieceCode back[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_DARK_BISHOP, WHITE_QUEEN,
                               WHITE_KING, WHITE_LIGHT_BISHOP, WHITE_KNIGHT, WHITE_ROOK};
    PackedScore sum = 0;
    for (int f = 0; f < 8; ++f) {
        sum += piece_square[back[f]][f];
        sum += piece_square[WHITE_PAWN][8 + f];
        sum += piece_square[BLACK_PAWN][48 + f];
        // a8 is a light square, so the bishop codes swap on the black side.
        PieceCode black = PieceCode(back[f] + BLACK_OFFSET);
        // Both bishop rows hold equal values, so the total would be zero without the swap too; it
        // keeps the codes true to the square colours.
        if (back[f] == WHITE_DARK_BISHOP) black = BLACK_LIGHT_BISHOP;
        if (back[f] == WHITE_LIGHT_BISHOP) black = BLACK_DARK_BISHOP;
        sum += piece_square[black][56 + f];
    }
    EXPECT_EQ(score_opening(sum), 0);
    EXPECT_EQ(score_endgame(sum), 0);
}

class KingShelter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_king_shelter(); }
};

TEST_F(KingShelter, FileMasks) {
    // Index 0 is the file on the edge side and index 2 the one towards the centre, which is why
    // the right half reads backwards. A king on the a or h file uses the three files of its
    // neighbour, so index 1 is not its own file there.
    const char* files[8] = {"abc", "abc", "bcd", "cde", "fed", "gfe", "hgf", "hgf"};
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(king_shelter[k].files[i], 0x0101010101010101ULL << (files[k][i] - 'a'))
                << k << " " << i;
}

TEST_F(KingShelter, Rows) {
    // Edge rows equal their neighbours except for the diagonal table.
    for (int pair : {0, 6}) {
        const KingShelterRow& a = king_shelter[pair];
        const KingShelterRow& b = king_shelter[pair + 1];
        EXPECT_EQ(0, std::memcmp(a.files, b.files, sizeof a.files)) << pair;
        EXPECT_EQ(0, std::memcmp(a.shelter, b.shelter, sizeof a.shelter)) << pair;
        EXPECT_EQ(0, std::memcmp(a.storm, b.storm, sizeof a.storm)) << pair;
        EXPECT_NE(0, std::memcmp(a.diagonal, b.diagonal, sizeof a.diagonal)) << pair;
    }
    // One row for each distance of the king's file from the nearer edge. Index 1 is free of cost,
    // and the last entry equals the first.
    const uint8_t diagonal[4][8] = {{10, 0, 2, 4, 6, 8, 10, 10},
                                    {8, 0, 2, 4, 6, 7, 8, 8},
                                    {6, 0, 2, 3, 4, 5, 6, 6},
                                    {4, 0, 1, 2, 3, 4, 4, 4}};
    const int missing[3] = {30, 55, 30};
    for (int k = 0; k < 8; ++k) {
        const KingShelterRow& row = king_shelter[k];
        // Folds the board in half: files a and h give 0, d and e give 3, so k = 5 uses row 2.
        const int edge = k < 4 ? k : 7 - k;
        EXPECT_EQ(0, std::memcmp(row.diagonal, diagonal[edge], 8)) << k;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(row.shelter[i][1], 0) << k;  // a pawn on rank 2 costs nothing
            EXPECT_EQ(row.shelter[i][0], missing[i]) << k;
            EXPECT_EQ(row.storm[i][1], 0) << k;
        }
        EXPECT_EQ(row.storm[1][2], 50) << k;  // an enemy pawn on rank 3 of the king's file
        // The second index is the rank counted from 0, so this is a pawn on rank 4 of the
        // edge-side file. These spot values do not depend on k.
        EXPECT_EQ(row.shelter[0][3], 15);
        EXPECT_EQ(row.shelter[1][4], 50);
        EXPECT_EQ(row.shelter[2][7], 30);
        EXPECT_EQ(row.storm[0][2], 35);
        EXPECT_EQ(row.storm[2][4], 10);
        EXPECT_EQ(row.empty_shelter_sum, 0);
        EXPECT_EQ(row.empty_shelter_value, 10);
    }
}

}  // namespace

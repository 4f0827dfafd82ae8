#include "eval/material.h"

MaterialEntry material_table[MATERIAL_TABLE_SIZE];

namespace {

// The piece sets the weight rules name; bishop colours are not told apart.
enum PieceSet {
    SET_NONE, SET_N, SET_B, SET_NN, SET_BN, SET_BB, SET_R,
    SET_BNN, SET_BBN, SET_RN, SET_RB,
    SET_Q, SET_RR, SET_R2M, SET_BBNN,
    SET_QN, SET_QB, SET_RRN, SET_RRB, SET_R3M,
    SET_Q2M, SET_QR, SET_RR2M, SET_R4M,
    SET_OTHER,
};

// One side's piece counts as the material index carries them.
struct SideCounts {
    int queens, rooks, light_bishops, dark_bishops, knights, pawns;
    PieceSet set;  // piece_set of the pieces, found once per combination

    int bishops() const { return light_bishops + dark_bishops; }
    int minors() const { return knights + bishops(); }
    int phase_points() const { return minors() + 3 * rooks + 6 * queens; }
    int weight() const { return 4 * queens + 2 * rooks + minors(); }
    int points() const { return 9 * queens + 5 * rooks + 3 * minors(); }
    bool has_piece() const { return weight() > 0; }
    bool is(int q, int r, int b, int n) const {
        return queens == q && rooks == r && bishops() == b && knights == n;
    }
    bool lone_minor() const { return queens == 0 && rooks == 0 && minors() == 1; }
};

PieceSet piece_set(const SideCounts& s) {
    const int q = s.queens, r = s.rooks, m = s.minors(), b = s.bishops(), n = s.knights;
    if (q == 0 && r == 0) {
        if (m == 0) return SET_NONE;
        if (m == 1) return n ? SET_N : SET_B;
        if (m == 2) return n == 2 ? SET_NN : n == 1 ? SET_BN : SET_BB;
        if (m == 3) return b == 1 ? SET_BNN : SET_BBN;
        return m == 4 ? SET_BBNN : SET_OTHER;
    }
    if (q == 0 && r == 1) {
        if (m == 0) return SET_R;
        if (m == 1) return n ? SET_RN : SET_RB;
        if (m == 2) return SET_R2M;
        if (m == 3) return SET_R3M;
        return SET_R4M;
    }
    if (q == 0 && r == 2) {
        if (m == 0) return SET_RR;
        if (m == 1) return n ? SET_RRN : SET_RRB;
        return m == 2 ? SET_RR2M : SET_OTHER;
    }
    if (q == 1 && r == 0) {
        if (m == 0) return SET_Q;
        if (m == 1) return n ? SET_QN : SET_QB;
        return m == 2 ? SET_Q2M : SET_OTHER;
    }
    if (q == 1 && r == 1 && m == 0) return SET_QR;
    return SET_OTHER;
}

// Column of the defender's set in the weight tables for the stronger side's
// weight sw, or -1 when the pair is not listed (weight 10).
int weight_column(int sw, PieceSet d, int dw) {
    switch (sw) {
    case 3:
        switch (d) {
        case SET_NN: return 0;
        case SET_BN: return 1;
        case SET_BB: return 2;
        case SET_R: return 3;
        default: return dw == 3 ? 4 : -1;
        }
    case 4:
        switch (d) {
        case SET_NN: return 0;
        case SET_BN: return 1;
        case SET_BB: return 2;
        case SET_R: return 3;
        case SET_BNN: case SET_BBN: return 4;
        case SET_RN: case SET_RB: return 5;
        case SET_Q: return 6;
        case SET_RR: return 7;
        case SET_R2M: return 8;
        default: return -1;
        }
    case 5:
        switch (d) {
        case SET_BBNN: return 0;
        case SET_R2M: return 1;
        case SET_RR: return 2;
        case SET_Q: return 3;
        default: return dw == 5 ? 4 : -1;
        }
    case 6:
        switch (d) {
        case SET_BBNN: return 0;
        case SET_R2M: return 1;
        case SET_RR: return 2;
        case SET_QN: case SET_QB: return 3;
        case SET_RRN: case SET_RRB: return 4;
        case SET_R3M: return 5;
        case SET_Q2M: return 6;
        case SET_QR: return 7;
        case SET_RR2M: return 8;
        default: return -1;
        }
    default:
        return -1;
    }
}

// Row of the stronger side's set in the weight table of its weight.
int weight_row(int sw, PieceSet s) {
    switch (sw) {
    case 3: return s == SET_BNN ? 0 : s == SET_BBN ? 1 : s == SET_RN ? 2 : s == SET_RB ? 3 : -1;
    case 4: return s == SET_Q ? 0 : s == SET_RR ? 1 : s == SET_R2M ? 2 : s == SET_BBNN ? 3 : -1;
    case 5:
        return s == SET_QN ? 0 : s == SET_QB ? 1 : s == SET_RRN ? 2 : s == SET_RRB ? 3
             : s == SET_R3M ? 4 : -1;
    case 6: return s == SET_Q2M ? 0 : s == SET_QR ? 1 : s == SET_RR2M ? 2 : s == SET_R4M ? 3 : -1;
    default: return -1;
    }
}

constexpr int WEIGHT_3[4][5] = {
    {2, 2, 2, 2, 2},  // B+NN
    {4, 2, 2, 7, 2},  // BB+N
    {2, 2, 2, 1, 2},  // R+N
    {6, 0, 2, 1, 2},  // R+B (against BN: by the bishops' colours, below)
};
constexpr int WEIGHT_4[4][9] = {
    {2, 8, 7, 7, 1, 1, 10, 10, 10},     // Q
    {7, 7, 7, 10, 2, 2, 1, 10, 10},     // RR
    {10, 10, 10, 10, 2, 3, 2, 2, 2},    // R+2m
    {10, 10, 10, 10, 2, 4, 8, 1, 1},    // BB+NN
};
constexpr int WEIGHT_5[5][5] = {
    {2, 2, 3, 2, 1},  // Q+N
    {2, 2, 7, 2, 1},  // Q+B
    {1, 2, 3, 7, 1},  // RR+N
    {1, 2, 3, 8, 1},  // RR+B
    {1, 3, 7, 9, 2},  // R+3m
};
constexpr int WEIGHT_6[4][9] = {
    {5, 10, 10, 2, 2, 1, 1, 1, 1},      // Q+2m
    {2, 6, 3, 1, 1, 1, 10, 10, 10},     // QR
    {10, 10, 10, 7, 2, 1, 1, 1, 1},     // RR+2m
    {10, 10, 10, 9, 3, 2, 2, 4, 1},     // R+4m
};

bool bishops_on_one_colour(const SideCounts& a, const SideCounts& b) {
    return (a.light_bishops && b.light_bishops) || (a.dark_bishops && b.dark_bishops);
}

// Weight in tenths when the stronger side s has no pawn.
int weight_without_pawn(const SideCounts& s, const SideCounts& d) {
    const int sw = s.weight(), dw = d.weight();
    if (sw <= 1) return 0;
    if (sw >= 7) {
        const int diff = s.points() - d.points();
        return diff >= 5 ? 9 : diff == 4 ? 7 : diff == 3 ? 4 : diff == 2 ? 2 : 1;
    }
    const PieceSet ss = s.set, ds = d.set;
    if (sw == 2) {
        if (dw == 0) return ss == SET_NN ? (d.pawns == 0 ? 0 : 3) : 10;
        if (dw > 2) return 10;
        if (ss == SET_BB && ds == SET_N) return 8;
        if (ss == SET_R && ds == SET_N) return 2;
        return 1;
    }
    const int row = weight_row(sw, ss), col = weight_column(sw, ds, dw);
    if (row < 0 || col < 0) return 10;
    switch (sw) {
    case 3:
        if (row == 3 && col == 1) return bishops_on_one_colour(s, d) ? 2 : 7;
        return WEIGHT_3[row][col];
    case 4: return WEIGHT_4[row][col];
    case 5: return WEIGHT_5[row][col];
    default: return WEIGHT_6[row][col];
    }
}

// Weight in tenths when the stronger side s has exactly one pawn.
int weight_with_one_pawn(const SideCounts& s, const SideCounts& d) {
    const PieceSet ss = s.set, ds = d.set;
    const int sw = s.weight(), dw = d.weight();
    if (d.lone_minor()) {
        if (s.lone_minor()) return 3;
        if (ss == SET_NN) return d.pawns == 0 ? 3 : 5;
        if (ss == SET_R) return 7;
    }
    if (ds == SET_R && ss == SET_R) return 8;
    if ((ds == SET_NN || ds == SET_BN || ds == SET_BB) && sw == 2) return 4;
    if (dw >= 3 && sw == dw) return d.minors() > 0 ? 3 : ds == SET_Q ? 7 : 5;
    return 10;
}

// Lane values at phases 32, 24, 8 and 0.
constexpr int LANES = 4;
constexpr int QUEEN_VALUE[LANES] = {800, 875, 1025, 1150};
constexpr int ROOK_VALUE[LANES] = {405, 450, 550, 610};
constexpr int BISHOP_VALUE[LANES] = {280, 295, 325, 360};
constexpr int KNIGHT_VALUE[LANES] = {265, 280, 320, 355};
constexpr int PAWN_VALUE[LANES] = {80, 90, 110, 125};
constexpr int BISHOP_PAIR[LANES] = {35, 40, 50, 55};
constexpr int SECOND_ROOK[LANES] = {16, 20, 28, 32};
constexpr int MAJOR_PIECES[LANES] = {8, 10, 14, 16};
constexpr int MINOR_MAJORITY[LANES] = {20, 15, 10, 5};
constexpr int KNIGHTS_AND_PAWNS[LANES] = {0, 2, 4, 5};
constexpr int ROOKS_AND_PAWNS[LANES] = {5, 4, 2, 0};

int sign_of(bool white_has, bool black_has) { return int(white_has) - int(black_has); }

// The balance before its division by the divisor. The phase counts no
// pawns, so for fixed pieces the numerator is affine in the two pawn counts
// and the divisor does not change with them.
int balance_numerator(const SideCounts& w, const SideCounts& b, int& divisor) {
    const int queens = w.queens - b.queens;
    const int rooks = w.rooks - b.rooks;
    const int bishops = w.bishops() - b.bishops();
    const int knights = w.knights - b.knights;
    const int pawns = w.pawns - b.pawns;
    const int pair = sign_of(w.bishops() == 2, b.bishops() == 2);
    const int second_rook = -sign_of(w.rooks == 2, b.rooks == 2);
    const int majors = -sign_of(w.queens + w.rooks >= 2, b.queens + b.rooks >= 2);
    const int minor_majority = sign_of(w.minors() > b.minors(), b.minors() > w.minors());
    const int knights_pawns = w.knights * (w.pawns - 5) - b.knights * (b.pawns - 5);
    const int rooks_pawns = w.rooks * (5 - w.pawns) - b.rooks * (5 - b.pawns);

    int lane[LANES];
    for (int i = 0; i < LANES; ++i)
        lane[i] = queens * QUEEN_VALUE[i] + rooks * ROOK_VALUE[i] + bishops * BISHOP_VALUE[i] +
                  knights * KNIGHT_VALUE[i] + pawns * PAWN_VALUE[i] + pair * BISHOP_PAIR[i] +
                  second_rook * SECOND_ROOK[i] + majors * MAJOR_PIECES[i] +
                  minor_majority * MINOR_MAJORITY[i] + knights_pawns * KNIGHTS_AND_PAWNS[i] +
                  rooks_pawns * ROOKS_AND_PAWNS[i];
    const int l32 = lane[0], l24 = lane[1], l8 = lane[2], l0 = lane[3];

    const int p = w.phase_points() + b.phase_points();
    if (p < 8) {
        divisor = 8;
        return p * l8 + (8 - p) * l0;
    }
    if (p <= 23) {
        divisor = 16;
        return (p - 8) * l24 + (24 - p) * l8;
    }
    divisor = 8;
    return (p - 24) * l32 + (32 - p) * l24;
}

// The value of the balance a0 after the weight rules of the stronger side.
int material_value(int a0, const SideCounts& w, const SideCounts& b) {
    if (a0 == 0) return 0;
    const SideCounts& s = a0 > 0 ? w : b;
    const SideCounts& d = a0 > 0 ? b : w;
    const int weight = s.pawns >= 2 ? 10 : s.pawns == 1 ? weight_with_one_pawn(s, d)
                                                         : weight_without_pawn(s, d);
    return a0 * weight / 10;
}

int material_scale(const SideCounts& w, const SideCounts& b) {
    const int mx = w.pawns > b.pawns ? w.pawns : b.pawns;
    const PieceSet ws = w.set, bs = b.set;
    if (ws != bs) return 128;
    switch (ws) {
    case SET_NONE: return 192 - 8 * mx;
    case SET_N: return 128 + mx;
    case SET_Q: return 112 + mx;
    case SET_R: return 96 + 2 * mx;
    case SET_B: return bishops_on_one_colour(w, b) ? 120 + 2 * mx : 48 + 4 * mx;
    case SET_RB: return bishops_on_one_colour(w, b) ? 128 : 112 + mx;
    default: return 128;
    }
}

int material_flags(const SideCounts& w, const SideCounts& b) {
    const bool few_pawns = w.pawns <= 4 && b.pawns <= 4;
    int flags = 0;
    if (w.has_piece() && !(w.lone_minor() && few_pawns)) flags |= MATERIAL_FLAG_WHITE_PIECES;
    if (b.has_piece() && !(b.lone_minor() && few_pawns)) flags |= MATERIAL_FLAG_BLACK_PIECES;

    if (w.is(1, 0, 0, 0) && b.is(1, 0, 0, 0))
        flags |= MATERIAL_CLASS_QUEENS;
    else if (w.is(0, 1, 0, 0) && b.is(0, 1, 0, 0))
        flags |= MATERIAL_CLASS_ROOKS;
    else if (!w.has_piece() && !b.has_piece() && w.pawns + b.pawns == 1)
        flags |= MATERIAL_CLASS_KPK;

    if (w.lone_minor()) flags |= MATERIAL_FLAG_WHITE_RECOGNIZER;
    if (b.lone_minor()) flags |= MATERIAL_FLAG_BLACK_RECOGNIZER;

    if (w.pawns == 0 && b.pawns == 0 &&
        ((w.is(0, 0, 1, 1) && !b.has_piece()) || (b.is(0, 0, 1, 1) && !w.has_piece())))
        flags |= MATERIAL_FLAG_MATING_DRIVE;
    return flags;
}

}  // namespace

void init_material_table() {
    // One side's pieces without its pawns, by its digits of the index:
    // queens, rooks, light bishops, dark bishops, knights.
    SideCounts sides[2][3][2][2][3];
    for (int q = 0; q < 2; ++q)
        for (int r = 0; r < 3; ++r)
            for (int lb = 0; lb < 2; ++lb)
                for (int db = 0; db < 2; ++db)
                    for (int n = 0; n < 3; ++n) {
                        SideCounts& s = sides[q][r][lb][db][n];
                        s = SideCounts{q, r, lb, db, n, 0, SET_NONE};
                        s.set = piece_set(s);
                    }

    // The mixed-radix digits of the index, lowest first: queens, rooks,
    // light bishops, dark bishops and knights of white and black in turn,
    // then white and black pawns. The pieces are the lower 5184 places;
    // everything that depends on them alone is found once per combination,
    // and the 81 pawn combinations then take only a few steps each.
    constexpr int PIECE_COMBINATIONS = 5184;
    constexpr int RADIX[10] = {2, 2, 3, 3, 2, 2, 2, 2, 3, 3};
    int d[10] = {};
    for (int pieces = 0; pieces < PIECE_COMBINATIONS; ++pieces) {
        SideCounts w = sides[d[0]][d[2]][d[4]][d[5]][d[8]];
        SideCounts b = sides[d[1]][d[3]][d[6]][d[7]][d[9]];
        for (int k = 0; k < 10 && ++d[k] == RADIX[k]; ++k) d[k] = 0;

        int divisor = 0;
        const int base = balance_numerator(w, b, divisor);
        w.pawns = 1;
        const int per_white_pawn = balance_numerator(w, b, divisor) - base;
        w.pawns = 0;
        b.pawns = 1;
        const int per_black_pawn = balance_numerator(w, b, divisor) - base;

        // The flags see the pawns only as: none at all, one in all, at most
        // four each, or more.
        auto flags_with = [&](int white_pawns, int black_pawns) {
            w.pawns = white_pawns;
            b.pawns = black_pawns;
            return uint8_t(material_flags(w, b));
        };
        const uint8_t flags_no_pawn = flags_with(0, 0), flags_one_pawn = flags_with(1, 0),
                      flags_few_pawns = flags_with(2, 0), flags_many_pawns = flags_with(5, 0);
        // The scale sees only the larger pawn count.
        uint8_t scale_by_most_pawns[9];
        b.pawns = 0;
        for (int most = 0; most <= 8; ++most) {
            w.pawns = most;
            scale_by_most_pawns[most] = uint8_t(material_scale(w, b));
        }

        for (int bp = 0; bp <= 8; ++bp) {
            for (int wp = 0; wp <= 8; ++wp) {
                w.pawns = wp;
                b.pawns = bp;
                MaterialEntry& e = material_table[pieces + PIECE_COMBINATIONS * (wp + 9 * bp)];
                const int a0 = (base + wp * per_white_pawn + bp * per_black_pawn) / divisor;
                e.value = int16_t(material_value(a0, w, b));
                e.scale = scale_by_most_pawns[wp > bp ? wp : bp];
                e.flags = wp + bp == 0       ? flags_no_pawn
                          : wp + bp == 1     ? flags_one_pawn
                          : wp <= 4 && bp <= 4 ? flags_few_pawns
                                               : flags_many_pawns;
            }
        }
    }
}

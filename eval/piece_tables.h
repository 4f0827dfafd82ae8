// Constant tables of the piece terms: the value of the piece standing
// between a slider and the enemy king, the squares that shut a bishop in,
// the squares where a rook is locked in by its own king, the files next to
// an edge file, and how king danger grows with the number of attackers.
#pragma once

#include <array>

#include "board/types.h"
#include "eval/score.h"

namespace piece_tables_detail {
constexpr int square_named(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
constexpr Bitboard at(const char* name) { return square_bb(square_named(name)); }
}  // namespace piece_tables_detail

// Columns of line_blocker_bonus: which slider stands behind the blocker.
constexpr int BLOCKER_QUEEN_ORTHOGONAL = 0;  // a queen on the king's rank or file
constexpr int BLOCKER_QUEEN_DIAGONAL = 1;
constexpr int BLOCKER_ROOK = 2;
constexpr int BLOCKER_BISHOP = 3;

// By column and by the blocker's piece code, for a white slider and the
// black king. A piece of the slider's own side is worth something when it
// can move off the line with a discovered check, an enemy piece when it is
// pinned, the more so the more it is worth. For a black slider the same
// table is read at code XOR 8.
inline constexpr std::array<std::array<PackedScore, 16>, 4> line_blocker_bonus = [] {
    std::array<std::array<PackedScore, 16>, 4> t{};
    const PackedScore own_q = make_score(2, 4), own_rb = make_score(3, 5), pinned = make_score(2, 5);
    auto row = [&t](PieceCode c, PackedScore queen_orth, PackedScore queen_diag, PackedScore rook,
                    PackedScore bishop) {
        t[BLOCKER_QUEEN_ORTHOGONAL][c] = queen_orth;
        t[BLOCKER_QUEEN_DIAGONAL][c] = queen_diag;
        t[BLOCKER_ROOK][c] = rook;
        t[BLOCKER_BISHOP][c] = bishop;
    };
    row(WHITE_PAWN, 0, make_score(1, 2), 0, own_rb);
    row(WHITE_KNIGHT, own_q, own_q, own_rb, own_rb);
    row(WHITE_KING, own_q, own_q, own_rb, own_rb);
    row(WHITE_LIGHT_BISHOP, own_q, 0, own_rb, 0);
    row(WHITE_DARK_BISHOP, own_q, 0, own_rb, 0);
    row(WHITE_ROOK, 0, own_q, 0, own_rb);
    row(BLACK_PAWN, 0, 0, pinned, pinned);
    row(BLACK_KNIGHT, pinned, pinned, pinned, pinned);
    row(BLACK_LIGHT_BISHOP, pinned, 0, pinned, 0);
    row(BLACK_DARK_BISHOP, pinned, 0, pinned, 0);
    row(BLACK_ROOK, 0, pinned, 0, make_score(15, 25));
    row(BLACK_QUEEN, 0, 0, make_score(10, 20), make_score(10, 20));
    return t;
}();

// By bishop square: two squares where enemy pawns close the bishop's way
// out (empty for the other squares). The first six corners concern white
// bishops deep in black's camp, the last six black bishops in white's; one
// table serves both colours, each testing the other side's pawns.
inline constexpr std::array<std::array<Bitboard, 2>, 64> trapped_bishop_squares = [] {
    using piece_tables_detail::at;
    using piece_tables_detail::square_named;
    std::array<std::array<Bitboard, 2>, 64> t{};
    const char* const entries[12][3] = {
        {"a7", "b6", "c7"}, {"a6", "b5", "c6"}, {"b8", "c7", "d8"}, {"h7", "g6", "f7"},
        {"h6", "g5", "f6"}, {"g8", "f7", "e8"}, {"a2", "b3", "c2"}, {"a3", "b4", "c3"},
        {"b1", "c2", "d1"}, {"h2", "g3", "f2"}, {"h3", "g4", "f3"}, {"g1", "f2", "e1"},
    };
    for (const auto& e : entries) t[size_t(square_named(e[0]))] = {at(e[1]), at(e[2])};
    return t;
}();

// By king square: the corner squares where a rook of the king's side is
// shut in by its own uncastled king (none for the other squares).
inline constexpr std::array<Bitboard, 64> rook_trap_squares = [] {
    using piece_tables_detail::at;
    using piece_tables_detail::square_named;
    std::array<Bitboard, 64> t{};
    t[size_t(square_named("b1"))] = at("a1") | at("a2");
    t[size_t(square_named("c1"))] = at("a1") | at("b1") | at("a2") | at("b2");
    t[size_t(square_named("f1"))] = at("g1") | at("h1") | at("g2") | at("h2");
    t[size_t(square_named("g1"))] = at("h1") | at("h2");
    t[size_t(square_named("b8"))] = at("a8") | at("a7");
    t[size_t(square_named("c8"))] = at("a8") | at("b8") | at("a7") | at("b7");
    t[size_t(square_named("f8"))] = at("g8") | at("h8") | at("g7") | at("h7");
    t[size_t(square_named("g8"))] = at("h8") | at("h7");
    return t;
}();

// By king file: the file next to an edge file (none for the inner files).
inline constexpr std::array<Bitboard, 8> edge_file_neighbour = {
    0x0202020202020202ULL, 0, 0, 0, 0, 0, 0, 0x4040404040404040ULL,
};

// By number of pieces attacking the king zone: the factor of their weight.
// Counts above 15 read entry 15.
inline constexpr std::array<int, 16> king_danger_scale = {0, 1, 4, 9, 16, 25, 36, 49,
                                                          50, 50, 50, 50, 50, 50, 50, 50};
constexpr int KING_DANGER_MAX_ATTACKERS = 15;

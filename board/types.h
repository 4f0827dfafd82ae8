// Core chess types shared by every subsystem: squares, piece codes, moves,
// the position block and the per-ply record.
#pragma once

#include <cstddef>
#include <cstdint>

using Bitboard = uint64_t;
using Square = uint8_t;
using PieceCode = uint8_t;
using Move = uint16_t;
using MoveListEntry = uint32_t;
using PackedScore = int32_t;

enum Side : int { BLACK = 0, WHITE = 1 };

constexpr Side opposite(Side s) { return s == WHITE ? BLACK : WHITE; }

enum : PieceCode {
    EMPTY = 0,
    WHITE_PAWN = 1,
    WHITE_KNIGHT = 2,
    WHITE_KING = 3,
    WHITE_LIGHT_BISHOP = 4,
    WHITE_DARK_BISHOP = 5,
    WHITE_ROOK = 6,
    WHITE_QUEEN = 7,
    BLACK_PAWN = 9,
    BLACK_KNIGHT = 10,
    BLACK_KING = 11,
    BLACK_LIGHT_BISHOP = 12,
    BLACK_DARK_BISHOP = 13,
    BLACK_ROOK = 14,
    BLACK_QUEEN = 15,
};

// piece_bb slots 0 and 8 hold the colour sets rather than a piece kind.
constexpr int WHITE_PIECES = 0;
constexpr int BLACK_PIECES = 8;
constexpr int BLACK_OFFSET = 8;

constexpr Bitboard DARK_SQUARES = 0xaa55aa55aa55aa55ULL;

constexpr int file_of(int sq) { return sq & 7; }
constexpr int rank_of(int sq) { return sq >> 3; }
constexpr Bitboard square_bb(int sq) { return Bitboard(1) << sq; }

// Move layout: destination bits 0-5, origin bits 6-11, kind bits 12-14.
constexpr Move NULL_MOVE = 0;
constexpr int MOVE_NORMAL = 0;
constexpr int MOVE_CASTLE = 1;
constexpr int MOVE_EN_PASSANT = 3;
constexpr int MOVE_PROMOTE_KNIGHT = 4;
constexpr int MOVE_PROMOTE_BISHOP = 5;
constexpr int MOVE_PROMOTE_ROOK = 6;
constexpr int MOVE_PROMOTE_QUEEN = 7;

constexpr int move_to(Move m) { return m & 63; }
constexpr int move_from(Move m) { return (m >> 6) & 63; }
constexpr int move_kind(Move m) { return (m >> 12) & 7; }
constexpr Move make_move_bits(int from, int to, int kind = MOVE_NORMAL) {
    return Move(to | (from << 6) | (kind << 12));
}
// Kind bits 13-14, set only for en passant and the promotions: a move
// without them is a normal move or castling.
constexpr Move MOVE_EP_OR_PROMOTION_BITS = 0x6000;

// A list entry carries the move in bits 0-14, a marker in bit 15 and an
// ordering key in bits 16-31; a list ends with a zero entry.
constexpr MoveListEntry ENTRY_MOVE_MASK = 0x7fff;
constexpr MoveListEntry ENTRY_MARKER = 0x8000;
// An entry's en passant and promotion bits with its marker (which, among
// the quiet moves, marks a direct check).
constexpr MoveListEntry ENTRY_EP_PROMOTION_MARKER_BITS = MOVE_EP_OR_PROMOTION_BITS | ENTRY_MARKER;
constexpr int MOVE_LIST_SIZE = 256;

constexpr uint8_t CASTLE_WHITE_SHORT = 1;
constexpr uint8_t CASTLE_WHITE_LONG = 2;
constexpr uint8_t CASTLE_BLACK_SHORT = 4;
constexpr uint8_t CASTLE_BLACK_LONG = 8;

constexpr uint32_t MATERIAL_UNUSUAL = 0x80000000u;
constexpr int MATERIAL_TABLE_SIZE = 419904;

constexpr int MATE_SCORE = 30000;

struct Position {
    PieceCode board[64];
    Bitboard piece_bb[16];
    Bitboard occupied;
    Bitboard occupied_rot90;
    Bitboard occupied_diag_a8h1;
    Bitboard occupied_diag_a1h8;
    uint8_t side_to_move;
    Square white_king_square;
    Square black_king_square;
};

struct alignas(8) PlyState {
    // Key group: make copies exactly these fields into the child record.
    uint64_t key;
    uint64_t pawn_key;
    uint32_t material_word;
    int32_t pst_score;
    uint8_t castling;
    uint8_t halfmove_clock;
    Square ep_square;
    PieceCode captured;
    // Attack group: a null move copies these as well.
    alignas(8) Bitboard white_attacks;  // same layout in both programs
    Bitboard black_attacks;
    Bitboard white_line_blockers;
    Bitboard black_line_blockers;
    // Written fresh for every record.
    int32_t eval;
    int32_t positional;
    Move killer1;
    Move killer2;
    Move move;
    uint8_t lazy_count;
    uint8_t material_flags;
    alignas(8) Bitboard white_king_checkers;
    Bitboard black_king_checkers;
    uint8_t reserved[32];
};

constexpr size_t PLY_KEY_GROUP_BYTES = offsetof(PlyState, white_attacks);
constexpr size_t PLY_ATTACK_GROUP_BYTES = offsetof(PlyState, eval);

static_assert(sizeof(PlyState) == 128, "a record is 128 bytes");
static_assert(PLY_KEY_GROUP_BYTES == 32, "make copies a 32-byte key group");
static_assert(PLY_ATTACK_GROUP_BYTES == 64, "a null move copies 64 bytes");
static_assert(offsetof(PlyState, white_king_checkers) % 8 == 0, "checkers are aligned");

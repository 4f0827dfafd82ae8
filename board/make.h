// Making and unmaking moves and null moves. Inline, because the search
// nodes make and unmake in their own loops.
#pragma once

#include <cstring>

#include "board/gen_common.h"
#include "board/keys.h"
#include "board/state.h"
#include "board/tables.h"
#include "board/types.h"
#include "eval/piece_square.h"
#include "uci/control.h"

// Rights that survive a move from or to each square.
extern const uint8_t castle_mask[64];
// By file: the squares beside a double-stepped pawn from where an enemy pawn
// could take it en passant.
extern const Bitboard ep_neighbours_rank4[8];
extern const Bitboard ep_neighbours_rank5[8];
// By promotion kind, white at [kind], black at [8 + kind]; a bishop gets
// its dark-square code on a dark square.
extern const PieceCode promotion_piece[16];

namespace board_detail {

// The rook's move of a castling as edits of the four occupancy boards.
struct CastleRook {
    int from, to;
    Bitboard normal, rot90, diag_a8h1, diag_a1h8;
};

constexpr CastleRook castle_rook(int from, int to) {
    return {from,
            to,
            square_bb(from) | square_bb(to),
            square_bb(rot90_bit(from)) | square_bb(rot90_bit(to)),
            square_bb(diag_a8h1_bit(from)) | square_bb(diag_a8h1_bit(to)),
            square_bb(diag_a1h8_bit(from)) | square_bb(diag_a1h8_bit(to))};
}

// e1g1, e1c1, e8g8, e8c8.
constexpr CastleRook CASTLE_ROOK_WHITE_SHORT = castle_rook(7, 5);
constexpr CastleRook CASTLE_ROOK_WHITE_LONG = castle_rook(0, 3);
constexpr CastleRook CASTLE_ROOK_BLACK_SHORT = castle_rook(63, 61);
constexpr CastleRook CASTLE_ROOK_BLACK_LONG = castle_rook(56, 59);

inline void set_occupancy(int sq) {
    position.occupied |= square_bit[sq];
    position.occupied_rot90 |= square_bit_rotated[ROTATED_FILE][sq];
    position.occupied_diag_a8h1 |= square_bit_rotated[ROTATED_DIAG_A8H1][sq];
    position.occupied_diag_a1h8 |= square_bit_rotated[ROTATED_DIAG_A1H8][sq];
}

inline void clear_occupancy(int sq) {
    position.occupied &= square_clear[sq];
    position.occupied_rot90 &= square_clear_rotated[ROTATED_FILE][sq];
    position.occupied_diag_a8h1 &= square_clear_rotated[ROTATED_DIAG_A8H1][sq];
    position.occupied_diag_a1h8 &= square_clear_rotated[ROTATED_DIAG_A1H8][sq];
}

// A piece's step onto an empty square, on all four occupancy boards at once:
// each board is written once per move, in the same way by make and unmake,
// so that its next read is served from that one write.
inline void step_occupancy(int from, int to) {
    position.occupied ^= square_bit[from] | square_bit[to];
    position.occupied_rot90 ^= square_bit_rotated[ROTATED_FILE][from] | square_bit_rotated[ROTATED_FILE][to];
    position.occupied_diag_a8h1 ^=
        square_bit_rotated[ROTATED_DIAG_A8H1][from] | square_bit_rotated[ROTATED_DIAG_A8H1][to];
    position.occupied_diag_a1h8 ^=
        square_bit_rotated[ROTATED_DIAG_A1H8][from] | square_bit_rotated[ROTATED_DIAG_A1H8][to];
}

template <Side S>
inline void move_castle_rook(const CastleRook& r) {
    constexpr PieceCode ROOK = S == WHITE ? WHITE_ROOK : BLACK_ROOK;
    constexpr int OWN = S == WHITE ? WHITE_PIECES : BLACK_PIECES;
    position.piece_bb[OWN] ^= r.normal;
    position.piece_bb[ROOK] ^= r.normal;
    position.occupied ^= r.normal;
    position.occupied_rot90 ^= r.rot90;
    position.occupied_diag_a8h1 ^= r.diag_a8h1;
    position.occupied_diag_a1h8 ^= r.diag_a1h8;
}

}  // namespace board_detail

template <Side S, bool CountAndPoll = true>
inline void make_move(Move m) {
    using namespace board_detail;
    using I = SideInfo<S>;

    // The poll runs before anything is touched, so a halt never leaves a
    // half-made move behind. A caller that counts and polls itself passes
    // CountAndPoll = false.
    if constexpr (CountAndPoll) {
        if constexpr (S == WHITE) {
            ++nodes_white_moves;
            if ((nodes_white_moves & (NODE_POLL_INTERVAL - 1)) == 0 && control.searching) node_count_poll();
        } else {
            ++nodes_black_moves;
        }
    }

    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    PieceCode* board = position.board;
    Bitboard* bb = position.piece_bb;
    const PieceCode p = board[from];
    const Bitboard from_bit = square_bit[from], to_bit = square_bit[to];

    // The child's key group is worked out in locals and written once at the
    // end: the compiler cannot keep the record's fields in registers across
    // the stores to the boards, which might be the same memory to it.
    const PlyState* parent = current_ply;
    PlyState* st = current_ply + 1;
    current_ply = st;
    st->move = m;
    uint8_t halfmove_clock = uint8_t(parent->halfmove_clock + 1);
    uint32_t material_word = parent->material_word;
    int32_t pst_score = parent->pst_score;
    Square ep_square = 0;

    const uint8_t rights = parent->castling & castle_mask[from] & castle_mask[to];
    const uint64_t rights_change = hash_key_castle[parent->castling ^ rights];
    uint64_t key = parent->key ^ rights_change;
    uint64_t pawn_key = parent->pawn_key ^ rights_change;
    if (parent->ep_square) key ^= hash_key_ep[parent->ep_square & 7];

    board[from] = EMPTY;
    pst_score += piece_square[p][to] - piece_square[p][from];
    // The destination holds no piece of the mover's: one flip moves it.
    bb[I::OWN] ^= from_bit | to_bit;
    bb[p] ^= from_bit | to_bit;
    const uint64_t step_key = hash_key_piece[p][from] ^ hash_key_piece[p][to];
    key ^= step_key ^ hash_key_side;

    const PieceCode c = board[to];
    position.side_to_move ^= 1;
    if (p == I::PAWN || p == I::KING) pawn_key ^= step_key;
    if (p == I::KING) {
        if constexpr (S == WHITE) position.white_king_square = Square(to);
        else position.black_king_square = Square(to);
    }

    if (c) {
        clear_occupancy(from);
        bb[I::ENEMY] &= square_clear[to];
        bb[c] &= square_clear[to];
        pst_score -= piece_square[c][to];
        material_word -= material_increment[c];
        key ^= hash_key_piece[c][to];
        if (c == I::ENEMY_PAWN) pawn_key ^= hash_key_piece[c][to];
        halfmove_clock = 0;
    } else {
        step_occupancy(from, to);
        if (kind == MOVE_CASTLE) {
            halfmove_clock = 0;
            const bool short_side = file_of(to) == 6;
            const CastleRook& r = S == WHITE ? (short_side ? CASTLE_ROOK_WHITE_SHORT : CASTLE_ROOK_WHITE_LONG)
                                             : (short_side ? CASTLE_ROOK_BLACK_SHORT : CASTLE_ROOK_BLACK_LONG);
            move_castle_rook<S>(r);
            board[r.from] = EMPTY;
            board[r.to] = I::ROOK;
            pst_score += piece_square[I::ROOK][r.to] - piece_square[I::ROOK][r.from];
            key ^= hash_key_piece[I::ROOK][r.from] ^ hash_key_piece[I::ROOK][r.to];
        }
    }
    board[to] = p;

    if (p == I::PAWN) {
        halfmove_clock = 0;
        if (kind == MOVE_EN_PASSANT) {
            const int victim = to ^ 8;
            material_word -= material_increment[I::ENEMY_PAWN];
            pst_score -= piece_square[I::ENEMY_PAWN][victim];
            bb[I::ENEMY] &= square_clear[victim];
            bb[I::ENEMY_PAWN] &= square_clear[victim];
            clear_occupancy(victim);
            key ^= hash_key_piece[I::ENEMY_PAWN][victim];
            pawn_key ^= hash_key_piece[I::ENEMY_PAWN][victim];
            board[victim] = EMPTY;
        } else if (kind >= MOVE_PROMOTE_KNIGHT) {
            PieceCode n = promotion_piece[I::OFFSET + kind];
            if (kind == MOVE_PROMOTE_BISHOP && (DARK_SQUARES & to_bit)) n = I::DARK_BISHOP;
            if (bb[n]) material_word |= MATERIAL_UNUSUAL;
            board[to] = n;
            bb[I::PAWN] &= square_clear[to];
            bb[n] |= to_bit;
            pst_score += piece_square[n][to] - piece_square[I::PAWN][to];
            material_word += material_increment[n] - material_increment[I::PAWN];
            pawn_key ^= hash_key_piece[I::PAWN][to];
            key ^= hash_key_piece[I::PAWN][to] ^ hash_key_piece[n][to];
        } else if ((to ^ from) == 16) {
            const Bitboard takers = S == WHITE ? ep_neighbours_rank4[file_of(to)] : ep_neighbours_rank5[file_of(to)];
            if (bb[I::ENEMY_PAWN] & takers) {
                ep_square = Square((from + to) / 2);
                key ^= hash_key_ep[file_of(to)];
            }
        }
    }

    st->key = key;
    st->pawn_key = pawn_key;
    st->material_word = material_word;
    st->pst_score = pst_score;
    st->castling = rights;
    st->halfmove_clock = halfmove_clock;
    st->ep_square = ep_square;
    st->captured = c;
    repetition_keys[++repetition_top] = key;
}

template <Side S>
inline void unmake_move(Move m) {
    using namespace board_detail;
    using I = SideInfo<S>;

    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    PieceCode* board = position.board;
    Bitboard* bb = position.piece_bb;
    position.side_to_move ^= 1;

    const Bitboard from_bit = square_bit[from], to_bit = square_bit[to];
    PieceCode p = board[to];
    if (kind >= MOVE_PROMOTE_KNIGHT) {
        bb[p] &= square_clear[to];
        p = I::PAWN;
        bb[p] |= from_bit;
    } else {
        bb[p] ^= from_bit | to_bit;
    }
    const PieceCode c = current_ply->captured;
    board[from] = p;
    board[to] = c;
    if (p == I::KING) {
        if constexpr (S == WHITE) position.white_king_square = Square(from);
        else position.black_king_square = Square(from);
    }
    bb[I::OWN] ^= from_bit | to_bit;

    if (c) {
        set_occupancy(from);
        bb[I::ENEMY] |= square_bit[to];
        bb[c] |= square_bit[to];
    } else {
        step_occupancy(from, to);
        if (kind == MOVE_CASTLE) {
            const bool short_side = file_of(to) == 6;
            const CastleRook& r = S == WHITE ? (short_side ? CASTLE_ROOK_WHITE_SHORT : CASTLE_ROOK_WHITE_LONG)
                                             : (short_side ? CASTLE_ROOK_BLACK_SHORT : CASTLE_ROOK_BLACK_LONG);
            move_castle_rook<S>(r);
            board[r.to] = EMPTY;
            board[r.from] = I::ROOK;
        } else if (kind == MOVE_EN_PASSANT) {
            const int victim = to ^ 8;
            board[victim] = I::ENEMY_PAWN;
            bb[I::ENEMY] |= square_bit[victim];
            bb[I::ENEMY_PAWN] |= square_bit[victim];
            set_occupancy(victim);
        }
    }

    --repetition_top;
    --current_ply;
}

inline void make_move_white(Move m) { make_move<WHITE>(m); }
inline void make_move_black(Move m) { make_move<BLACK>(m); }
inline void unmake_move_white(Move m) { unmake_move<WHITE>(m); }
inline void unmake_move_black(Move m) { unmake_move<BLACK>(m); }

// Unmakes with the twin of the side that made the move.
inline void unmake_last_move(Move m) {
    if (position.side_to_move) unmake_move_black(m);
    else unmake_move_white(m);
}

// Makes the move for the side to move without letting the poll fire and,
// mostly, without counting it.
inline void make_move_no_poll(Move m) {
    if (position.side_to_move) {
        if (nodes_white_moves & (NODE_POLL_INTERVAL - 1)) --nodes_white_moves;
        make_move_white(m);
    } else {
        --nodes_black_moves;
        make_move_black(m);
    }
}

// The null move: passes the turn. The child keeps the parent's attack maps;
// the side that passed was not in check, and the side to move now cannot be
// either, so both checker sets are empty.
inline void make_null_move() {
    ++nodes_null_moves;
    PlyState* parent = current_ply;
    PlyState* st = parent + 1;
    std::memcpy(st, parent, PLY_ATTACK_GROUP_BYTES);
    current_ply = st;
    st->key ^= hash_key_side;
    position.side_to_move ^= 1;
    ++st->halfmove_clock;
    if (st->ep_square) {
        st->key ^= hash_key_ep[st->ep_square & 7];
        st->ep_square = 0;
    }
    st->material_flags = uint8_t(parent->material_flags & ~3);
    st->eval = -parent->eval - 5;
    st->positional = parent->positional;
    st->lazy_count = parent->lazy_count;
    st->move = NULL_MOVE;
    st->white_king_checkers = 0;
    st->black_king_checkers = 0;
    repetition_keys[++repetition_top] = st->key;
}

inline void unmake_null_move() {
    --current_ply;
    position.side_to_move ^= 1;
    --repetition_top;
}

/*
 * Turns a FEN text into a complete position. The fields are read from left to right, then
 * setup_position rebuilds the bitboards, king squares, keys and material from the board array and
 * the few record fields just parsed. The board and the side to move must come before the
 * en-passant field, whose check reads both. Bad input does not stop the set-up: unknown text falls
 * back to a default, and impossible positions are reported on standard output, so a caller that
 * needs one king on each side has to ask position_is_playable.
 */
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"

namespace {

// Fields longer than this are unrecognised text.
constexpr size_t FEN_FIELD_MAX = 1023;

// A view into the caller's text, not a copy: it lasts only as long as that text, and it ends by
// length, not by a terminator.
struct Field {
    const char* text;
    size_t length;
};

// Reads the next blank-separated field and moves past it and the one
// separator after it; at the end of the text the field is empty and the
// reading position stays at the end.
Field next_field(const char*& at) {
    while (*at == ' ') ++at;
    const char* start = at;
    while (*at && *at != ' ') ++at;
    Field field{start, size_t(at - start)};
    if (*at) ++at;
    // The reading position is already past the overlong field, so the fields after it keep their
    // places. Its text pointer still points at the characters, which is why users test the length
    // first.
    if (field.length > FEN_FIELD_MAX) field.length = 0;
    return field;
}

// Comparing the lengths first keeps "K" from matching the start of "KQ".
bool field_is(const Field& field, const char* text) {
    return field.length == std::strlen(text) && std::strncmp(field.text, text, field.length) == 0;
}

// The bits are K = 1, Q = 2, k = 4 and q = 8, so "Kkq" gives 1 + 4 + 8 = 13. Only the letter order
// of the table is recognised.
uint8_t parse_castling(const Field& field) {
    static const struct {
        const char* text;
        uint8_t rights;
    } texts[] = {
        {"KQkq", 15}, {"Qkq", 14}, {"Kkq", 13}, {"kq", 12}, {"KQq", 11}, {"Qq", 10},
        {"Kq", 9},    {"q", 8},    {"KQk", 7},  {"Qk", 6},  {"Kk", 5},   {"k", 4},
        {"KQ", 3},    {"Q", 2},    {"K", 1},    {"-", 0},
    };
    for (const auto& t : texts)
        if (field_is(field, t.text)) return t.rights;
    return 0;  // unknown text: no rights, so the castling key stays in range
}

// The en-passant square is kept only where a double step can just have
// happened and a pawn of the side to move can take on it.
Square parse_ep_square(const Field& field) {
    // Zero means no en-passant square; it cannot clash with a real one, as square 0 is a1. The
    // usual "-" ends here.
    if (field.length < 2) return 0;
    const char file = field.text[0], rank = field.text[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
    const int s = (file - 'a') + 8 * (rank - '1');
    const PieceCode* board = position.board;
    const int f = file_of(s);
    if (position.side_to_move) {
        // For e6 (44) with White to move, e6 and e7 (52) must be empty, a black pawn must stand on
        // e5 (36), and the takers stand on d5 (35) or f5 (37). Testing the rank first keeps all
        // these indexes on the board.
        if (rank_of(s) != 5 || board[s] || board[s + 8] || board[s - 8] != BLACK_PAWN) return 0;
        // The file tests stop wrapping: for a6 (40), s - 9 would be h4 (31).
        const bool can_take = (f != 0 && board[s - 9] == WHITE_PAWN) ||
                              (f != 7 && board[s - 7] == WHITE_PAWN);
        return can_take ? Square(s) : 0;
    }
    // The mirror case: e3 (20) needs an empty e2 (12), a white pawn on e4 (28) and a black pawn on
    // d4 (27) or f4 (29).
    if (rank_of(s) != 2 || board[s] || board[s - 8] || board[s + 8] != WHITE_PAWN) return 0;
    const bool can_take = (f != 0 && board[s + 7] == BLACK_PAWN) ||
                          (f != 7 && board[s + 9] == BLACK_PAWN);
    return can_take ? Square(s) : 0;
}

// Leading decimal digits with an optional sign, kept modulo 256 as the
// 8-bit clock does (so no digit string can overflow).
uint8_t parse_clock(const Field& field) {
    size_t i = 0;
    bool negative = false;
    if (i < field.length && (field.text[i] == '+' || field.text[i] == '-'))
        negative = field.text[i++] == '-';
    unsigned value = 0;
    // Reducing after each digit gives the same result as reducing once at the end: "300" runs
    // through 3 and 30 to 44. A leading minus then turns 1 into 255.
    for (; i < field.length && field.text[i] >= '0' && field.text[i] <= '9'; ++i)
        value = (value * 10 + unsigned(field.text[i] - '0')) & 255;
    return uint8_t(negative ? (256 - value) & 255 : value);
}

// Piece letters of a placement; bishops get their light-square code here.
PieceCode piece_letter_code(char c) {
    switch (c) {
        case 'P': return WHITE_PAWN;
        case 'N': return WHITE_KNIGHT;
        case 'K': return WHITE_KING;
        case 'B': return WHITE_LIGHT_BISHOP;
        case 'R': return WHITE_ROOK;
        case 'Q': return WHITE_QUEEN;
        case 'p': return BLACK_PAWN;
        case 'n': return BLACK_KNIGHT;
        case 'k': return BLACK_KING;
        case 'b': return BLACK_LIGHT_BISHOP;
        case 'r': return BLACK_ROOK;
        case 'q': return BLACK_QUEEN;
        // The board parser skips such a character without moving to the next file.
        default: return EMPTY;
    }
}

}  // namespace

void report_position_error(const char* message) {
    std::printf("error positional: %s\n", message);
    // Output to a pipe is usually buffered, so the flush sends the message on at once.
    std::fflush(stdout);
}

// Fills the board array only; the bitboards and keys do not match it until setup_position has run.
void parse_fen_board(const char* placement, size_t length) {
    std::memset(position.board, 0, sizeof position.board);
    // Index of the a-file square of the current rank: 56 for the eighth rank, which FEN lists
    // first, and 8 less after each slash.
    int row = 56, file = 0;
    for (size_t i = 0; i < length; ++i) {
        // Text after a full first rank is ignored. A full higher rank must not end the loop, as
        // its slash is still to come.
        if (row == 0 && file >= 8) break;
        const char c = placement[i];
        if (c == '/') {
            row -= 8;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (const PieceCode code = piece_letter_code(c)) {
            // Squares past the board's edge take no piece.
            if (row >= 0 && file < 8) {
                const int sq = row + file;
                // A bishop on c1 (2) stands on a dark square and so gets the code one above the
                // light one.
                const bool dark = DARK_SQUARES & square_bit[sq];
                // A bishop's code follows the colour of its square.
                position.board[sq] = PieceCode((code & 7) == WHITE_LIGHT_BISHOP && dark ? code + 1 : code);
            }
            ++file;
        }
    }
}

// Returns the place just past the sixth field and its separator, so that a caller can read on from
// there.
const char* parse_fen(const char* text) {
    const char* at = text;
    const Field placement = next_field(at);
    parse_fen_board(placement.text, placement.length);
    clear_records();
    const Field side = next_field(at);
    // A field starting with neither letter leaves the side to move as it is.
    if (side.length && side.text[0] == 'w') position.side_to_move = 1;
    if (side.length && side.text[0] == 'b') position.side_to_move = 0;
    current_ply->castling = parse_castling(next_field(at));
    current_ply->ep_square = parse_ep_square(next_field(at));
    current_ply->halfmove_clock = parse_clock(next_field(at));
    next_field(at);  // the fullmove number is not used
    setup_position();
    return at;
}

// Looks at the king counts alone; the other faults that setup_position reports do not make it
// false.
bool position_is_playable() {
    return popcount64(position.piece_bb[WHITE_KING]) == 1 && popcount64(position.piece_bb[BLACK_KING]) == 1;
}

// Expects the board, the side to move, the castling rights and the en-passant square to be set.
// The sums and keys start from zero here, so it may be called again after a change to the board.
void setup_position() {
    PlyState* st = current_ply;
    Bitboard* bb = position.piece_bb;
    std::memset(bb, 0, sizeof position.piece_bb);
    st->key = 0;
    st->material_word = 0;
    uint64_t pawn_key = 0;
    PackedScore pst = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const PieceCode c = position.board[sq];
        if (!c) continue;
        pst += piece_square[c][sq];
        st->key ^= hash_key_piece[c][sq];
        if (c == WHITE_PAWN || c == BLACK_PAWN) pawn_key ^= hash_key_piece[c][sq];
        st->material_word += material_increment[c];
        bb[c] |= square_bit[sq];
    }
    for (int c = 1; c < 8; ++c) {
        bb[WHITE_PIECES] |= bb[c];
        bb[BLACK_PIECES] |= bb[c + BLACK_OFFSET];
    }
    position.occupied = bb[WHITE_PIECES] | bb[BLACK_PIECES];
    st->pst_score = pst;

    int count[16];
    for (int c = 0; c < 16; ++c) count[c] = popcount64(bb[c]);
    // Both colours share the white codes plus an offset. Bishops are counted by square colour, so
    // two light-squared ones already count as unusual.
    for (int side = 0; side <= BLACK_OFFSET; side += BLACK_OFFSET) {
        // More than eight pawns would carry the index past the table too.
        if (count[side + WHITE_QUEEN] > 1 || count[side + WHITE_ROOK] > 2 ||
            count[side + WHITE_KNIGHT] > 2 || count[side + WHITE_LIGHT_BISHOP] > 1 ||
            count[side + WHITE_DARK_BISHOP] > 1 || count[side + WHITE_PAWN] > 8)
            st->material_word |= MATERIAL_UNUSUAL;
    }

    const int w = 0, b = BLACK_OFFSET;
    // The piece limits allow for eight promotions: 1 + 8 queens, 2 + 8 rooks. Each entry belongs
    // to the text at the same index below, and the assertion compares only the two lengths, not
    // the order.
    const bool errors[] = {
        count[w + WHITE_KING] != 1,
        count[b + WHITE_KING] != 1,
        count[w + WHITE_QUEEN] > 9,
        count[b + WHITE_QUEEN] > 9,
        count[w + WHITE_ROOK] > 10,
        count[b + WHITE_ROOK] > 10,
        count[w + WHITE_LIGHT_BISHOP] > 9,
        count[b + WHITE_LIGHT_BISHOP] > 9,
        count[w + WHITE_DARK_BISHOP] > 9,
        count[b + WHITE_DARK_BISHOP] > 9,
        count[w + WHITE_LIGHT_BISHOP] + count[w + WHITE_DARK_BISHOP] > 10,
        count[b + WHITE_LIGHT_BISHOP] + count[b + WHITE_DARK_BISHOP] > 10,
        count[w + WHITE_KNIGHT] > 10,
        count[b + WHITE_KNIGHT] > 10,
        count[w + WHITE_PAWN] > 8,
        count[b + WHITE_PAWN] > 8,
        count[WHITE_PIECES] > 16,
        count[BLACK_PIECES] > 16,
        ((bb[WHITE_PAWN] | bb[BLACK_PAWN]) & (RANK_1 | RANK_8)) != 0,
    };
    static const char* const texts[] = {
        "king white != 1",   "king black != 1",   "queen white > 9",   "queen black > 9",
        "rook white > 10",   "rook black > 10",   "chiaro white > 9",  "chiaro black > 9",
        "dark white > 9",    "dark black > 9",    "bishop white > 10", "bishop black > 10",
        "knight white > 10", "knight black > 10", "pawn white > 8",    "pawn black > 8",
        "piece white > 16",  "piece black > 16",  "pawn rank one or eight",
    };
    static_assert(sizeof errors / sizeof errors[0] == sizeof texts / sizeof texts[0], "");
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i)
        if (errors[i]) report_position_error(texts[i]);

    // The same occupancy under three other square numberings, which the line look-ups for files
    // and diagonals read.
    position.occupied_rot90 = position.occupied_diag_a8h1 = position.occupied_diag_a1h8 = 0;
    for (Bitboard o = position.occupied; o;) {
        const int sq = pop_lowest(o);
        position.occupied_rot90 |= square_bit_rotated[ROTATED_FILE][sq];
        position.occupied_diag_a8h1 |= square_bit_rotated[ROTATED_DIAG_A8H1][sq];
        position.occupied_diag_a1h8 |= square_bit_rotated[ROTATED_DIAG_A1H8][sq];
    }

    // A missing king's square reads 0, so every look-up by it stays in range.
    position.white_king_square = Square(bb[WHITE_KING] ? lowest_square(bb[WHITE_KING]) : 0);
    position.black_king_square = Square(bb[BLACK_KING] ? lowest_square(bb[BLACK_KING]) : 0);

    const PieceCode* board = position.board;
    const bool white_home = board[4] == WHITE_KING, black_home = board[60] == BLACK_KING;
    // Entry i belongs to castling bit 1 << i: K needs the rook on h1 (7), Q on a1 (0), k on h8
    // (63) and q on a8 (56).
    const bool rights_fit[4] = {
        white_home && board[7] == WHITE_ROOK,
        white_home && board[0] == WHITE_ROOK,
        black_home && board[63] == BLACK_ROOK,
        black_home && board[56] == BLACK_ROOK,
    };
    for (int i = 0; i < 4; ++i) {
        // One message covers any number of bad rights; they stay set and enter the keys below.
        if ((st->castling & (1 << i)) && !rights_fit[i]) {
            report_position_error("illegal castling");
            break;
        }
    }

    st->key ^= hash_key_castle[st->castling];
    // The file is enough: e3 (20) and e6 (44) both give 4, and the side to move tells them apart.
    if (st->ep_square) st->key ^= hash_key_ep[st->ep_square & 7];
    // The king squares and castling rights are part of the pawn key, so it changes with them even
    // when no pawn has moved.
    st->pawn_key = pawn_key ^ hash_key_castle[st->castling] ^ PAWN_KEY_BASE ^
                   hash_key_piece[WHITE_KING][position.white_king_square] ^
                   hash_key_piece[BLACK_KING][position.black_king_square];
    if (position.side_to_move) st->key ^= hash_key_side;

    // The game's key list starts afresh with every set-up.
    repetition_top = 0;

    // The returned score is not used. The attack maps tested below are read only after this call,
    // and no earlier statement here writes them.
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);

    if (position.side_to_move && (st->white_attacks & bb[BLACK_KING]))
        report_position_error("white captures king");
    if (!position.side_to_move && (st->black_attacks & bb[WHITE_KING]))
        report_position_error("black captures king");
}

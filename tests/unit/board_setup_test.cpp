// FEN reading and position completion: the start position against values
// computed from the definitions, the error lines of defective text, the
// en-passant and clock fields, and the returned rest of the text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/keys.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "board_test_util.h"

using namespace board_test;

namespace {
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sets up the board array as it stands and returns what set-up printed.
std::string complete(uint8_t side, uint8_t castling = 0) {
    // The records are cleared first because the castling rights are then written into the current
    // one. The board array is the caller's to fill, and setup_position works from it.
    clear_records();
    position.side_to_move = side;
    current_ply->castling = castling;
    testing::internal::CaptureStdout();
    setup_position();
    return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(BoardSetup, StartPositionFromTheDefinitions) {
    EXPECT_EQ(set_up(START), "");
    // Back ranks as the rules place them; bishops by the colour of their square.
    const PieceCode white_back[8] = {6, 2, 5, 7, 3, 4, 2, 6};
    // A black code is the white one plus 8. The bishops do not line up by file: c1 is dark (5) but
    // c8 is light (12), and f1 is light (4) but f8 is dark (13).
    const PieceCode black_back[8] = {14, 10, 12, 15, 11, 13, 10, 14};
    // 15 is all four castling rights. The side term is present because White is to move.
    uint64_t key = hash_key_castle[15] ^ hash_key_side;
    uint64_t pawn_key = hash_key_castle[15] ^ 0x74d3c012a8bf965eULL;
    uint32_t material = 0;
    for (int f = 0; f < 8; ++f) {
        ASSERT_EQ(position.board[f], white_back[f]);
        ASSERT_EQ(position.board[56 + f], black_back[f]);
        key ^= hash_key_piece[white_back[f]][f] ^ hash_key_piece[1][8 + f] ^
               hash_key_piece[9][48 + f] ^ hash_key_piece[black_back[f]][56 + f];
        pawn_key ^= hash_key_piece[1][8 + f] ^ hash_key_piece[9][48 + f];
    }
    // The kings on e1 and e8 belong to the pawn key along with the pawns.
    pawn_key ^= hash_key_piece[3][4] ^ hash_key_piece[11][60];
    // Every digit of the material index at its largest: 1,1,2,2,1,1,1,1,2,2,8,8.
    const int digits[12] = {1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 8, 8};
    // Each radix is one more than the largest digit, so every combination of digits has its own
    // index.
    const int radix[12] = {2, 2, 3, 3, 2, 2, 2, 2, 3, 3, 9, 9};
    uint32_t index = 0, weight = 1;
    // The comma expression uses the weight before multiplying it. With all digits at their
    // largest, the sum is the product of the radices less one: 64 * 81 * 81 - 1 = 419903, which
    // must be the last entry of the table.
    for (int i = 0; i < 12; ++i) index += digits[i] * weight, weight *= radix[i];
    // The index sits above the low byte, which is 32 here.
    material = index << 8 | 32;

    EXPECT_EQ(current_ply->key, key);
    EXPECT_EQ(current_ply->pawn_key, pawn_key);
    EXPECT_EQ(current_ply->material_word, material);
    EXPECT_EQ(index, uint32_t(MATERIAL_TABLE_SIZE - 1));
    EXPECT_EQ(current_ply->castling, 15);
    EXPECT_EQ(position.side_to_move, 1);
    EXPECT_EQ(position.white_king_square, 4);
    EXPECT_EQ(position.black_king_square, 60);
    EXPECT_EQ(position.occupied, RANK_1 | RANK_2 | RANK_7 | RANK_8);
    // Each byte is one file with rank 8 in bit 0. Ranks 8, 7, 2 and 1 occupied give bits 0, 1, 6
    // and 7, which is 0xc3.
    for (int f = 0; f < 8; ++f) EXPECT_EQ((position.occupied_rot90 >> (8 * f)) & 0xff, 0xc3u) << f;
    EXPECT_EQ(position.piece_bb[WHITE_PIECES], RANK_1 | RANK_2);
    EXPECT_EQ(position.piece_bb[BLACK_PIECES], RANK_7 | RANK_8);
    EXPECT_EQ(current_ply, &ply_stack[0]);
    EXPECT_EQ(repetition_top, 0);
}

TEST(BoardSetup, DefectiveTextGivesTheExactLines) {
    // An overlong field is tried both as the placement, where it yields no kings, and as the
    // castling field, where it yields no rights and no error line.
    const std::string long_field(3000, 'p');
    struct Case {
        std::string fen;
        std::string lines;
    } cases[] = {
        {"", "error positional: king white != 1\nerror positional: king black != 1\n"},
        {"8/8/8/8/8/8/8/8 w", "error positional: king white != 1\nerror positional: king black != 1\n"},
        {"hello world", "error positional: king white != 1\nerror positional: king black != 1\n"},
        {long_field + " w - - 0 1", "error positional: king white != 1\nerror positional: king black != 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w " + long_field + " - 0 1", ""},
        {"k6R1R/8/8/8/8/8/8/K7 w - - 0 1", "error positional: white captures king\n"},
        {"k7/8/8/8/8/8/8/K6/R7 w - - 0 1", ""},
        {"k7/8/8/8/8/8/8/K7/R7 w - - 0 1", ""},
        {"k7/8/8/8/8/8/8/K9R w - - 0 1", ""},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "error positional: king black != 1\n"},
        {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "error positional: king white != 1\n"},
        {"2B1K3/2K5/6Q1/8/5k2/8/8/8 w - - 0 1", "error positional: king white != 1\n"},
        {"4K3/2KB1k2/8/8/8/7Q/8/8 w - - 0 1", "error positional: king white != 1\n"},
        {"4k3/2kb1K2/8/8/8/7q/8/8 b - - 0 1", "error positional: king black != 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w KQkqX - 0 1", ""},
        {"4k3/8/8/8/8/8/8/5K2 w KQkq - 0 1", "error positional: illegal castling\n"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 b - - 0 1", "error positional: pawn black > 8\n"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "error positional: pawn rank one or eight\n"},
        {"4k3/8/8/8/8/8/8/4K2p b - - 0 1", "error positional: pawn rank one or eight\n"},
        {"4k3/8/8/8/8/8/3q4/4K3 b - - 0 1", "error positional: black captures king\n"},
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", ""},
        {"4k3/4P3/8/8/8/8/8/4K3 w - - 300 1", ""},
        {"4k3/4P3/8/8/8/8/8/4K3 w - - -1 1", ""},
    };
    // The output must match exactly, so an extra line fails as well as a missing one. The message
    // is cut to 80 characters because of the 3000-character fields.
    for (const Case& c : cases) EXPECT_EQ(set_up(c.fen), c.lines) << c.fen.substr(0, 80);

    // The board side of the off-board cases: nothing wraps onto another rank.
    set_up("k6R1R/8/8/8/8/8/8/K7 w - - 0 1");
    // After k6R the rank is full at h8, and the remaining 1R is dropped. The three pieces are the
    // two kings and this rook, which attacks a8 along the empty rank and so causes the error line.
    EXPECT_EQ(position.board[63], WHITE_ROOK);
    EXPECT_EQ(popcount64(position.occupied), 3);
    // K6 is already the eighth rank, so the rook in the ninth group is not placed.
    set_up("k7/8/8/8/8/8/8/K6/R7 w - - 0 1");
    EXPECT_EQ(popcount64(position.occupied), 2);
    set_up("4k3/8/8/8/8/8/8/K3K3 w - - 0 1");
    // With kings on a1 and e1 the lower square is recorded, but the position does not count as
    // playable.
    EXPECT_EQ(position.white_king_square, 0);
    EXPECT_FALSE(position_is_playable());
    set_up("4k3/2kb1K2/8/8/8/7q/8/8 b - - 0 1");
    EXPECT_FALSE(position_is_playable());
    set_up("8/8/8/8/8/8/8/4K3 w - - 0 1");
    // A missing king also reads as square 0, the same as a king on a1. Only position_is_playable
    // tells the two apart.
    EXPECT_EQ(position.black_king_square, 0);
    EXPECT_FALSE(position_is_playable());
    set_up("4k3/8/8/8/8/8/8/4K3 w KQkqX - 0 1");
    // One unknown letter costs all four rights, even the valid ones before it. That is why this
    // text gives no castling error, unlike plain KQkq below.
    EXPECT_EQ(current_ply->castling, 0);
    EXPECT_TRUE(position_is_playable());
    set_up("4k3/8/8/8/8/8/8/5K2 w KQkq - 0 1");
    EXPECT_EQ(current_ply->castling, 15);  // reported, but kept
    set_up("4k3/pppppppp/p7/8/8/8/8/4K3 b - - 0 1");
    // Eight pawns on the seventh rank and one on a6 make nine, one more than the material index
    // can hold. The next position, with exactly eight, must not set the flag.
    EXPECT_NE(current_ply->material_word & MATERIAL_UNUSUAL, 0u);
    set_up("4k3/pppppppp/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(current_ply->material_word & MATERIAL_UNUSUAL, 0u);
}

// Fills the board directly and calls setup_position through complete, without going through FEN
// text. The expected string fixes both the wording and the order of the lines.
TEST(BoardSetup, EveryErrorLineInItsOrder) {
    // One side with too much of everything and no king, the other with a king
    // alone; then the same with colours exchanged.
    for (int flip = 0; flip < 2; ++flip) {
        std::memset(position.board, 0, sizeof position.board);
        // Each count is one above the limit in its error line. They add up to 61 pieces, which
        // also exceeds 16, and the 20 bishops exceed the joint limit of 10.
        int need_queen = 10, need_rook = 11, need_knight = 11, need_pawn = 9, need_light = 10, need_dark = 10;
        // Stops before h8, which is kept for the enemy king. The 61 pieces fill a1 to e8 in square
        // order and leave f8 and g8 empty.
        for (int s = 0; s < 63; ++s) {
            const bool dark = DARK_SQUARES & square_bb(s);
            const bool pawn_rank = rank_of(s) >= 1 && rank_of(s) <= 6;
            PieceCode c = 0;
            // The most restricted pieces go first: bishops need their own square colour, and pawns
            // must avoid the end ranks or a further error line would appear. Queens, rooks and
            // knights take what is left. One knight lands on f7 and attacks h8, which gives the
            // last expected line.
            if (dark && need_dark) c = WHITE_DARK_BISHOP, --need_dark;
            else if (!dark && need_light) c = WHITE_LIGHT_BISHOP, --need_light;
            else if (pawn_rank && need_pawn) c = WHITE_PAWN, --need_pawn;
            else if (need_queen) c = WHITE_QUEEN, --need_queen;
            else if (need_rook) c = WHITE_ROOK, --need_rook;
            else if (need_knight) c = WHITE_KNIGHT, --need_knight;
            position.board[s] = c;
        }
        ASSERT_EQ(need_queen + need_rook + need_knight + need_pawn + need_light + need_dark, 0);
        position.board[63] = BLACK_KING;
        if (flip) {
            PieceCode mirrored[64];
            for (int s = 0; s < 64; ++s) {
                PieceCode c = position.board[s ^ 56];
                // s ^ 56 mirrors the rank and ^ 8 changes the colour. Empty squares are skipped
                // because 0 ^ 8 would turn them into code 8, which is no piece. Mirroring also
                // swaps light and dark squares, but with ten bishops of each kind the counts stay
                // the same.
                if (c) c ^= 8;
                // A bishop takes the code of its new square's colour.
                if ((c & 7) == 4 || (c & 7) == 5) c = PieceCode((c & 8) | ((DARK_SQUARES & square_bb(s)) ? 5 : 4));
                mirrored[s] = c;
            }
            std::memcpy(position.board, mirrored, sizeof mirrored);
        }
        const std::string us = flip ? "black" : "white";
        const std::string expected =
            "error positional: king " + us + " != 1\n"
            "error positional: queen " + us + " > 9\n"
            "error positional: rook " + us + " > 10\n"
            "error positional: chiaro " + us + " > 9\n"
            "error positional: dark " + us + " > 9\n"
            "error positional: bishop " + us + " > 10\n"
            "error positional: knight " + us + " > 10\n"
            "error positional: pawn " + us + " > 8\n"
            "error positional: piece " + us + " > 16\n"
            "error positional: " + us + " captures king\n";
        // The crowded side is to move, since the king-capture line concerns the side whose turn it
        // is.
        EXPECT_EQ(complete(flip ? 0 : 1), expected);
        EXPECT_NE(current_ply->material_word & MATERIAL_UNUSUAL, 0u);
    }
}

TEST(BoardSetup, FieldsAndTheRestOfTheText) {
    // En passant: kept only with the double-stepped pawn in place and a taker.
    struct Ep {
        const char* fen;
        int square;
    } eps[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", sq("d6")},
        {"4k3/8/8/P2p4/8/8/8/4K3 w - d6 0 1", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d5 0 1", 0},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", 0},
        {"4k3/8/3p4/3pP3/8/8/8/4K3 w - d6 0 1", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - i6 0 1", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d 0 1", 0},
        {"4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1", sq("a3")},
        {"4k3/8/8/8/P1p5/8/8/4K3 b - a3 0 1", 0},
        {"4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1", sq("h3")},
        {"4k3/8/8/8/p6P/8/8/4K3 b - h3 0 1", 0},
    };
    // An expected 0 means the field was dropped: no taker beside the pawn, the wrong rank, no
    // double-stepped pawn, an occupied target, or a malformed square. In the last row, a4 (24)
    // follows h3 (23) in numbering, yet a pawn there is no neighbour of the one on h4.
    for (const Ep& e : eps) {
        set_up(e.fen);
        EXPECT_EQ(current_ply->ep_square, e.square) << e.fen;
        uint64_t key = current_ply->key;
        // Clearing the square and completing the same board again gives the key without en
        // passant. The XOR of the two keys cancels every shared term, so only the file term may
        // remain; for d6 (43) that is entry 3.
        if (e.square) {
            // The en-passant file enters the key, nothing else changes.
            current_ply->ep_square = 0;
            setup_position();
            EXPECT_EQ(current_ply->key ^ key, hash_key_ep[e.square & 7]) << e.fen;
        }
    }

    struct Clock {
        const char* field;
        int value;
    } clocks[] = {{"300", 44}, {"-1", 255}, {"x", 0}, {"+7", 7}, {"12abc", 12}, {"99999999999999999999", 255}, {"-", 0}};
    // The clock keeps only the low eight bits: 300 - 256 = 44, and -1 becomes 255. Reading stops
    // at the first character that is not a digit, so 12abc is 12, and text without a number gives
    // 0.
    for (const Clock& c : clocks) {
        set_up(std::string("4k3/8/8/8/8/8/8/4K3 w - - ") + c.field + " 1");
        EXPECT_EQ(current_ply->halfmove_clock, c.value) << c.field;
    }

    // A side letter other than w or b keeps the side to move.
    set_up("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    // The position before it had Black to move, so a result of 0 shows that x left the side alone.
    // In the next text only the first letter of "white" is needed.
    set_up("4k3/8/8/8/8/8/8/4K3 x - - 0 1");
    EXPECT_EQ(position.side_to_move, 0);
    set_up("4k3/8/8/8/8/8/8/4K3 white - - 0 1");
    EXPECT_EQ(position.side_to_move, 1);

    // Bishops by square colour.
    set_up("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1");
    // FEN has one letter for both bishops, so the code is chosen from the square: c1 is dark and
    // f1 is light.
    EXPECT_EQ(position.board[sq("c1")], WHITE_DARK_BISHOP);
    EXPECT_EQ(position.board[sq("f1")], WHITE_LIGHT_BISHOP);

    const std::string text = std::string(START) + " moves e2e4";
    testing::internal::CaptureStdout();
    // The returned pointer lies inside the caller's own text, past the six fields and the blank
    // after them, so a command reader can go on from there.
    const char* rest = parse_fen(text.c_str());
    const char* short_text = "4k3/8/8/8/8/8/8/4K3 w";
    const char* short_rest = parse_fen(short_text);
    const char* exact = parse_fen(START);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(rest, "moves e2e4");
    // When the text ends early or right after the last field, the result points at the terminating
    // zero. Comparing pointers rather than contents proves that it is the end of the same string.
    EXPECT_EQ(short_rest, short_text + std::strlen(short_text));
    EXPECT_EQ(exact, START + std::strlen(START));
    EXPECT_EQ(position.side_to_move, 1);
}

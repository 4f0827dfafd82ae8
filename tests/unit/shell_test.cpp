// Records layout, the repetition rule, option parsing and the new game.
#include <gtest/gtest.h>

#include <cstring>

#include "board/state.h"
#include "search/history.h"
#include "uci/commands.h"
#include "uci/control.h"
#include "uci/startup.h"

// Checks the shared state behind the engine's command shell: the packed material word, the draw
// rule over the repetition list, and the option, number and date parsing. The tests work directly
// on the global records, control fields and tables, so each one first sets the globals whose old
// values could affect its result. Where a reset is under test, the fields are first given values
// that differ from the expected ones.
TEST(Records, MaterialWordOfTheStartPositionIsTheLastTableEntry) {
    // Black codes are the white ones plus 8, and the two bishops of a side have different codes, 4
    // and 5.
    static const PieceCode start[] = {6, 2, 5, 7, 3, 4, 2, 6, 1, 1, 1, 1, 1, 1, 1, 1,
                                      9, 9, 9, 9, 9, 9, 9, 9, 14, 10, 12, 15, 11, 13, 10, 14};
    uint32_t word = 0;
    for (PieceCode code : start) word += material_increment[code];
    // The low byte sums piece weights of 1 for a knight or bishop, 3 for a rook and 6 for a queen:
    // 8 * 1 + 4 * 3 + 2 * 6 = 32.
    EXPECT_EQ(word & 0xff, 32u);
    // The 19 bits above the low byte are the index into the material table, and a full set of
    // pieces must land on its last entry. An increment that carried from one field into the next
    // would break both checks.
    EXPECT_EQ((word >> 8) & 0x7ffff, uint32_t(MATERIAL_TABLE_SIZE - 1));
    EXPECT_EQ(word & MATERIAL_UNUSUAL, 0u);
    // Codes 1 and 3, their black twins 9 and 11, and the unused code 8 must add nothing to the low
    // byte.
    for (int code = 1; code < 16; ++code)
        EXPECT_EQ(material_increment[code] & 0xff,
                  uint32_t((code & 7) == 2 || (code & 7) == 4 || (code & 7) == 5 ? 1
                           : (code & 7) == 6                                     ? 3
                           : (code & 7) == 7                                     ? 6
                                                                                 : 0))
            << code;
}

TEST(Records, RepetitionRule) {
    struct Case {
        int clock;
        int top;
        int match_back;  // distance back of an equal key, 0 for none
        bool draw;
    };
    // A draw needs a clock of at least 100, or an equal key at an even distance of 4 or more that
    // lies within both the clock and the list. So clock 6 with a match 6 back is a draw, while
    // clock 5 cuts that match off and a match 2 or 5 back does not count.
    const Case cases[] = {
        {100, 0, 0, true},  {255, 3, 0, true}, {3, 10, 2, false}, {4, 10, 4, true},
        {4, 3, 4, false},   {6, 10, 6, true},  {5, 10, 6, false}, {10, 10, 2, false},
        {10, 10, 5, false}, {10, 10, 8, true}, {99, 20, 0, false},
    };
    for (const Case& c : cases) {
        clear_records();
        std::memset(repetition_keys, 0, sizeof repetition_keys);
        // The filler keys run from 1000 to 1020 at most, so none can equal the 42 of the current
        // position by accident.
        for (int i = 0; i <= c.top; ++i) repetition_keys[i] = 1000 + i;
        current_ply->key = 42;
        current_ply->halfmove_clock = uint8_t(c.clock);
        repetition_top = c.top;
        // The top entry is the current position's own key, as in a real search, and must not count
        // as a repetition of itself.
        repetition_keys[c.top] = 42;
        // The second condition keeps the row with top 3 and distance 4 from writing before the
        // start of the list.
        if (c.match_back && c.match_back <= c.top) repetition_keys[c.top - c.match_back] = 42;
        EXPECT_EQ(is_repetition_draw(), c.draw)
            << "clock " << c.clock << " top " << c.top << " back " << c.match_back;
    }
}

TEST(Options, SetoptionParsing) {
    control.ponder_option = 0;
    control.move_on_ponderhit = PONDERHIT_SOMETIMES;
    struct Case {
        const char* line;
        uint8_t ponder;
        int32_t mode;
    };
    // The rows run in order on the same control fields, so each expected pair is the state after
    // all the lines so far. The three malformed Ponder lines carry a 0 while the option is 1, so
    // accepting one would show. Moving a row changes what its neighbours prove.
    const Case cases[] = {
        {"setoption name Ponder value true", 1, 2},
        {"setoption name Ponder value maybe", 1, 2},
        {"setoption name Ponder value no", 0, 2},
        {"setoption name Ponder value 1", 1, 2},
        {"setoption name ponder value 0", 1, 2},  // names are case-sensitive
        {"setoption name Ponder  value 0", 1, 2},  // the name would be "Ponder "
        {"setoption value 0 name Ponder", 1, 2},
        {"setoption name Ponder value 0", 0, 2},
        {"setoption name Move on Ponderhit value Always", 0, 3},
        {"setoption name Move on Ponderhit value Never", 0, 1},
        {"setoption name Move on Ponderhit value never", 0, 1},
        {"setoption name value Always", 0, 1},
        {"setoption name Move on Ponderhit value Sometimes", 0, 2},
    };
    for (const Case& c : cases) {
        uci_setoption(c.line);
        EXPECT_EQ(control.ponder_option, c.ponder) << c.line;
        EXPECT_EQ(control.move_on_ponderhit, c.mode) << c.line;
    }
}

TEST(Options, IdentifyResetsPonderOptions) {
    control.ponder_option = 1;
    // Both options start away from their defaults, or the reset could not be seen.
    control.move_on_ponderhit = PONDERHIT_ALWAYS;
    testing::internal::CaptureStdout();
    uci_identify();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(control.ponder_option, 0);
    EXPECT_EQ(control.move_on_ponderhit, PONDERHIT_SOMETIMES);
    EXPECT_GT(control.processors_online, 0);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and later lines may change freely.
    EXPECT_EQ(out.rfind("id name Kestrova 0.09 " BUILD_SUFFIX "\n", 0), 0u);
}

TEST(Parsing, DecimalNumbersSaturate) {
    // Parsing stops at the first character that is not a digit, a sign must touch its digits, and
    // text without a number gives 0. Huge values stop at 2^62 on either side instead of wrapping.
    EXPECT_EQ(parse_decimal("  128"), 128);
    EXPECT_EQ(parse_decimal("-5x"), -5);
    EXPECT_EQ(parse_decimal("+7"), 7);
    EXPECT_EQ(parse_decimal("abc"), 0);
    EXPECT_EQ(parse_decimal(""), 0);
    EXPECT_EQ(parse_decimal("- 5"), 0);
    EXPECT_EQ(parse_decimal("\t64"), 0);  // only blanks are skipped
    EXPECT_EQ(parse_decimal("99999999999999999999999999"), 1LL << 62);
    EXPECT_EQ(parse_decimal("-99999999999999999999999999"), -(1LL << 62));
}

TEST(Startup, BuildDateHasTwoDigitDays) {
    // The text is 11 characters of date, a blank and 8 of time, so 21 bytes just hold it with its
    // terminator.
    char out[21];
    // The compiler's date macro pads a one-digit day with a blank, which has to become a zero.
    format_build_date("Dec  6 2026", "07:05:09", out);
    EXPECT_STREQ(out, "Dec 06 2026 07:05:09");
    format_build_date("Jan 31 2027", "23:59:59", out);
    EXPECT_STREQ(out, "Jan 31 2027 23:59:59");
}

TEST(NewGame, StartPositionAndFlags) {
    // Leftovers of an earlier game, which the new game must wipe.
    history_table[3][5] = 7;
    repetition_top = 17;
    new_game();
    EXPECT_EQ(current_ply, &ply_stack[0]);
    EXPECT_EQ(position.side_to_move, 1);
    EXPECT_EQ(current_ply->castling, 15);
    EXPECT_EQ(repetition_top, 0);
    EXPECT_EQ(control.last_search_depth, 1000);
    EXPECT_EQ(control.first_go_after_new_game, 1);
    EXPECT_EQ(history_table[3][5], HISTORY_START);
    // Squares count from a1 = 0 along the ranks, so 2 is c1 and 58 is c8. Bishop codes depend on
    // square colour, which makes White's c1 bishop dark and Black's c8 bishop light.
    EXPECT_EQ(position.board[2], WHITE_DARK_BISHOP);
    EXPECT_EQ(position.board[5], WHITE_LIGHT_BISHOP);
    EXPECT_EQ(position.board[58], BLACK_LIGHT_BISHOP);
    EXPECT_EQ(position.board[61], BLACK_DARK_BISHOP);
    EXPECT_EQ(position.board[4], WHITE_KING);
    EXPECT_EQ(position.board[60], BLACK_KING);
    for (int sq = 16; sq < 48; ++sq) EXPECT_EQ(position.board[sq], EMPTY);
}

/*
 * Turns input lines into changes of the shared control and position state. uci_step reads one line
 * and matches it against the commands; it serves both the idle engine and the polls of a running
 * search, which re-enter it through input_poll. Commands that may act during a search are
 * therefore tested first, and the others are dropped while control.searching is set. A halt during
 * a search leaves by throwing SearchHalt, so no statement after it runs. A position has to be set
 * before "go", since parse_go picks the clock by the side to move.
 */
#include "uci/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/movetext.h"
#include "board/setup.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "search/history.h"
#include "search/start.h"
#include "search/tt.h"
#include "uci/control.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/startup.h"

namespace {

char line[INPUT_LINE_MAX + 1];

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// These bounds must agree with the min and max that uci_identify announces as plain text.
constexpr long long HASH_MIN_MB = 4;
constexpr long long HASH_MAX_MB = 16384;

// Fixed offsets into a line never point past its end.
const char* skip(const char* text, size_t n) {
    size_t len = std::strlen(text);
    return text + (n < len ? n : len);
}

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Copies the first blank-separated word of text into word (at most cap - 1
// characters; a longer word is cut and so matches no keyword).
void first_word(const char* text, char* word, size_t cap) {
    while (*text == ' ') ++text;
    size_t n = 0;
    while (text[n] && text[n] != ' ' && n + 1 < cap) {
        word[n] = text[n];
        ++n;
    }
    word[n] = '\0';
}

// Clearing pondering makes the time limits count again. "Never" restarts the clock as if 10 ms had
// passed; the other modes leave search_start_time alone, so if the search goes on, the time since
// then counts against its limits.
void ponderhit() {
    control.pondering = 0;
    switch (control.move_on_ponderhit) {
        case PONDERHIT_ALWAYS: halt_search(); break;
        case PONDERHIT_SOMETIMES:
            if (control.easy_move) halt_search();
            break;
        case PONDERHIT_NEVER: control.search_start_time = clock_now() - 10000; break;
        default: break;
    }
}

void ucinewgame() {
    if (control.searching) {
        // Has to be set before the halt, which throws and would skip it; the new game then waits
        // until the final lines are printed.
        control.new_game_after_search = 1;
        halt_search();
    } else {
        new_game();
    }
}

}  // namespace

long long parse_decimal(const char* text) {
    while (*text == ' ') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    const long long limit = 1LL << 62;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Below limit / 10 the next value stays under the limit even with a digit 9, so nothing
        // overflows. Once saturated, the value stays at the limit through further digits, and its
        // negation still fits.
        value = value >= limit / 10 ? limit : value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

void uci_quit() {
    std::fflush(stdout);
    std::exit(0);
}

void uci_readyok() {
    std::fputs("readyok\n", stdout);
    // Output to a pipe is buffered in full, so without the flush the host could wait for an answer
    // that never leaves the buffer.
    std::fflush(stdout);
}

// Puts the two ponder options back to the defaults listed in the text, so a later "uci" undoes
// earlier settings of them. The Hash size is not touched here.
void uci_identify() {
    control.processors_online = processor_count();
    control.ponder_option = 0;
    control.move_on_ponderhit = PONDERHIT_SOMETIMES;
    std::fputs("id name Kestrova 0.09 " BUILD_SUFFIX "\n"
               "id author the Kestrova developers\n"
               "id version 0.09\n"
               "id build " BUILD_SUFFIX "\n"
               "id protocol uci\n"
               "id license all rights reserved\n"
               "option name Hash type spin default 128 min 4 max 16384\n"
               "option name Ponder type check default false\n"
               "option name Move on Ponderhit type combo var Never var Sometimes var Always default "
               "Sometimes\n"
               "uciok\n",
               stdout);
    std::fflush(stdout);
}

void new_game() {
    std::memset(position.board, 0, sizeof position.board);
    clear_records();
    static const PieceCode back_white[8] = {WHITE_ROOK,  WHITE_KNIGHT,       WHITE_DARK_BISHOP,
                                            WHITE_QUEEN, WHITE_KING,         WHITE_LIGHT_BISHOP,
                                            WHITE_KNIGHT, WHITE_ROOK};
    static const PieceCode back_black[8] = {BLACK_ROOK,  BLACK_KNIGHT,      BLACK_LIGHT_BISHOP,
                                            BLACK_QUEEN, BLACK_KING,        BLACK_DARK_BISHOP,
                                            BLACK_KNIGHT, BLACK_ROOK};
    // Squares run from a1 = 0 along each rank, so f = 2 puts the dark bishop on c1 (2) and Black's
    // light bishop on c8 (58).
    for (int f = 0; f < 8; ++f) {
        position.board[f] = back_white[f];
        position.board[8 + f] = WHITE_PAWN;
        position.board[48 + f] = BLACK_PAWN;
        position.board[56 + f] = back_black[f];
    }
    position.side_to_move = 1;
    current_ply->castling = CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG | CASTLE_BLACK_SHORT |
                            CASTLE_BLACK_LONG;
    current_ply->halfmove_clock = 0;
    current_ply->ep_square = 0;
    control.last_search_depth = 1000;
    control.instant_move_allowed = 0;
    // Makes the next parse_go open a new time period whatever its movestogo, and lets uci_position
    // clear the gain table.
    control.first_go_after_new_game = 1;
    repetition_top = 0;
    setup_position();
    tt_clear();
    eval_cache_clear();
    history_reset();
    gain_table_clear();
}

void uci_position(const char* text) {
    reset_node_counters();
    char word[1024];
    first_word(text, word, sizeof word);
    // Without "startpos" or "fen" the text itself is looked at for "moves", which are then played
    // from the position already set.
    const char* rest = text;
    if (std::strcmp(word, "startpos") == 0) {
        parse_fen(START_FEN);
        // The offset takes in the blank after the word: "startpos moves e2e4" leaves "moves e2e4",
        // and skipping 6 more leaves "e2e4". A bare "startpos" leaves an empty rest.
        rest = skip(text, 9);
    } else if (std::strcmp(word, "fen") == 0) {
        rest = parse_fen(skip(text, 4));
    }
    if (*rest) {
        first_word(rest, word, sizeof word);
        if (std::strcmp(word, "moves") == 0) apply_move_list(skip(rest, 6));
    }
    if (control.first_go_after_new_game) gain_table_clear();
}

void uci_setoption(const char* text) {
    const char* name_at = std::strstr(text, "name ");
    const char* value_at = std::strstr(text, "value ");
    if (!name_at || !value_at || value_at <= name_at) return;
    const char* name = name_at + 5;
    // The name ends just before the character in front of "value "; when the
    // two overlap the name is empty and matches no option.
    const char* name_end = value_at - 1;
    // For "setoption name Hash value 64" name_end is the blank after "Hash", which gives a length
    // of 4.
    size_t name_len = name_end > name ? size_t(name_end - name) : 0;
    const char* value = value_at + 6;

    // The name is not terminated inside the line, so the lengths are compared too; otherwise a
    // mere beginning of an option's name would match.
    auto is_name = [&](const char* option) {
        return std::strlen(option) == name_len && std::strncmp(name, option, name_len) == 0;
    };
    auto is_value = [&](const char* word) { return std::strcmp(value, word) == 0; };

    if (is_name("Ponder")) {
        if (is_value("true") || is_value("yes") || is_value("1")) control.ponder_option = 1;
        if (is_value("false") || is_value("no") || is_value("0")) control.ponder_option = 0;
    } else if (is_name("Move on Ponderhit")) {
        if (is_value("Never")) control.move_on_ponderhit = PONDERHIT_NEVER;
        if (is_value("Sometimes")) control.move_on_ponderhit = PONDERHIT_SOMETIMES;
        if (is_value("Always")) control.move_on_ponderhit = PONDERHIT_ALWAYS;
    } else if (is_name("Hash")) {
        long long mb = parse_decimal(value);
        // A size out of range is ignored, not clamped: 2 leaves the table as it is.
        if (mb >= HASH_MIN_MB && mb <= HASH_MAX_MB) tt_resize(mb);
    }
}

void uci_step() {
    // Idle time goes to the table's pages, one stretch between looks at the
    // input; the end of input is answered at once.
    while (!input_line_ready() && !input_exhausted() && tt_warm_step()) {
    }
    if (!input_read_line(line)) {
        // End of input while idle ends the engine; a running search notices it
        // through its poll and finishes first.
        if (!control.searching) uci_quit();
        return;
    }
    if (std::strcmp(line, "ponderhit") == 0) ponderhit();
    if (std::strcmp(line, "quit") == 0) uci_quit();
    if (std::strcmp(line, "stop") == 0) halt_search();
    if (std::strcmp(line, "isready") == 0) uci_readyok();
    if (std::strcmp(line, "ucinewgame") == 0) ucinewgame();
    // What follows would change the position, the options or the table under the running search.
    if (control.searching) return;
    if (starts_with(line, "setoption")) uci_setoption(line);
    if (starts_with(line, "go")) {
        // The limits must be in place before start_search, whose polls read them.
        parse_go(line);
        start_search();
        // The search's polls read later lines into the same buffer; the last
        // of them was dropped (or acted on) there and must not act again.
        return;
    }
    if (starts_with(line, "position")) uci_position(skip(line, 9));
    if (std::strcmp(line, "uci") == 0) uci_identify();
}

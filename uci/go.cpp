#include "uci/go.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/state.h"
#include "uci/commands.h"
#include "uci/control.h"

namespace {

constexpr int64_t MS = 1000;
// Clock values beyond this many milliseconds (about 34 years) are read as
// this much, so that no product of the budget can overflow.
constexpr long long MAX_CLOCK_MS = 1LL << 40;
constexpr int64_t RESERVE = 500000;         // half a second kept on the clock
constexpr int64_t MOVETIME_MARGIN = 10000;  // answer a little before the movetime
// The least time a search leaves on the clock: the polls come a few
// milliseconds apart, and the answer must reach the host in time.
constexpr int64_t CLOCK_MARGIN = 15000;
constexpr int64_t MIN_SOFT = 5000;
constexpr int64_t MIN_HARD = 10000;
constexpr int32_t MAX_MOVESTOGO = 255;  // the period keeps 8 bits of it

struct Word {
    const char* text;
    size_t len;
};

// Words are separated by runs of blanks; nothing else separates.
Word next_word(const char*& p) {
    while (*p == ' ') ++p;
    Word w{p, 0};
    while (p[w.len] && p[w.len] != ' ') ++w.len;
    p += w.len;
    return w;
}

bool is(const Word& w, const char* keyword) {
    return std::strlen(keyword) == w.len && std::strncmp(w.text, keyword, w.len) == 0;
}

// An optional sign, then at least one digit.
bool holds_number(const Word& w) {
    size_t i = (w.len > 0 && (w.text[0] == '+' || w.text[0] == '-')) ? 1 : 0;
    return i < w.len && w.text[i] >= '0' && w.text[i] <= '9';
}

int64_t clock_from_ms(long long ms) { return int64_t(std::clamp(ms, 0LL, MAX_CLOCK_MS)) * MS; }

// A side's clock at the start of a period, less its reserve; a clock that
// the line did not give has the unlimited value less the reserve.
int64_t period_time(bool given, int64_t clock) {
    if (!given) return TIME_UNLIMITED - RESERVE;
    return std::max(clock - RESERVE, clock * 95 / 100);
}

// Soft and hard limit with a number of moves to go.
void movestogo_budget(int64_t R, int64_t inc, int64_t P, int64_t m, int64_t& S, int64_t& H) {
    // Time per remaining move now against the period start's; an empty
    // period or a period without time compares as even.
    float A = 1.0f;
    if (control.period_movestogo != 0 && P > 0) {
        const float now_share = float(int64_t(control.period_movestogo) * R);
        const float period_share = P > INT64_MAX / m ? float(double(P) * double(m)) : float(P * m);
        A = now_share / period_share;
    }
    control.time_ratio = A;
    control.last_movestogo = int32_t(m);

    if (A < 1.0f) {
        S = R / m + inc;
    } else {
        float share = A * float(R);
        share = share * A;
        share = share / float(m);
        const float soft = float(inc) + share;
        S = int64_t(std::min(soft, float(R)));
    }

    if (double(A) < 1.2 && m > 2) {
        float hard = float(m + 2) * float(R);
        hard = hard * A;
        hard = hard / float(3 * m);
        H = int64_t(std::min(hard, float(6 * S)));
    } else {
        H = (m * R + R) / (2 * m);
    }
    H = std::max(H, MIN_HARD);
}

// Soft and hard limit in sudden death; g is the ponder adjustment.
void sudden_death_budget(int64_t R, int64_t inc, int64_t P, int64_t g, int64_t& S, int64_t& H) {
    const int64_t v = R / 20;
    int64_t H0;
    if (inc < v) {
        // Both inner quotients are at least 2 whenever inc < v, so neither
        // outer division can be by zero.
        S = R / (((50 - g) * R / 20 - 20 * inc) / v) + inc;
        H0 = R / ((5 * R / 20 - 3 * inc) / v);
    } else {
        S = R / (30 - g) + inc;
        H0 = R / 2;
    }
    // A period opened with an empty clock has no time to compare with.
    const int64_t q = P > 0 ? (R + 20 * inc) / P : 0;
    if (q < 0) H0 = int64_t(float(H0) * 3.0f * float(q));

    if (R < 500000) {
        H = MIN_HARD;
        S = MIN_SOFT;
    } else if (R < 1000000) {
        if (inc < 500000) {
            H = R / 20;
            S = R / 80;
        } else {
            H = H0;
        }
    } else if (R < 2000000) {
        H = inc < 500000 ? R / 10 : H0;
    } else {
        H = H0;
    }
}

}  // namespace

void parse_go(const char* line) {
    control.depth_limit = DEPTH_UNLIMITED;
    control.depth_given = 0;
    control.soft_limit = TIME_UNLIMITED;
    control.hard_limit = TIME_UNLIMITED;
    control.time_ratio = 1.0f;
    control.last_info_time = 0;
    control.pondering = 0;
    control.time_extension_used = 0;
    control.cpuload_pending = 1;

    // Indexed by Side: BLACK 0, WHITE 1.
    int64_t clock[2] = {TIME_UNLIMITED, TIME_UNLIMITED};
    bool clock_given[2] = {false, false};
    int64_t increment[2] = {0, 0};
    int64_t movestogo = 0;

    const char* p = line;
    next_word(p);  // "go" or whatever word starts the line
    for (Word w = next_word(p); w.len; w = next_word(p)) {
        if (is(w, "ponder")) {
            if (control.ponder_option) control.pondering = 1;
            continue;
        }
        const bool takes_number = is(w, "depth") || is(w, "movetime") || is(w, "wtime") ||
                                  is(w, "btime") || is(w, "winc") || is(w, "binc") ||
                                  is(w, "movestogo");
        if (!takes_number) continue;
        // A keyword without a number after it is ignored; the word after it
        // is read as a word of its own.
        const char* after = p;
        const Word number = next_word(p);
        if (!holds_number(number)) {
            p = after;
            continue;
        }
        const long long n = parse_decimal(number.text);
        if (is(w, "depth")) {
            control.depth_limit = int32_t(std::clamp(n, 1LL, (long long)DEPTH_UNLIMITED));
            control.depth_given = 1;
        } else if (is(w, "movetime")) {
            control.hard_limit = std::max(clock_from_ms(n), MS) - MOVETIME_MARGIN;
        } else if (is(w, "wtime")) {
            clock[WHITE] = clock_from_ms(n);
            clock_given[WHITE] = true;
        } else if (is(w, "btime")) {
            clock[BLACK] = clock_from_ms(n);
            clock_given[BLACK] = true;
        } else if (is(w, "winc")) {
            increment[WHITE] = clock_from_ms(n);
        } else if (is(w, "binc")) {
            increment[BLACK] = clock_from_ms(n);
        } else {
            movestogo = std::clamp(n, 0LL, (long long)MAX_MOVESTOGO);
        }
    }

    int64_t g = 0;
    if (control.ponder_option) {
        if (control.move_on_ponderhit == PONDERHIT_ALWAYS) g = 6;
        if (control.move_on_ponderhit == PONDERHIT_SOMETIMES) g = 4;
    }

    const int side = position.side_to_move ? WHITE : BLACK;
    if (!clock_given[side]) {
        // Analysis mode: only a "movetime" limits the search.
        control.soft_stop_time = TIME_UNLIMITED;
        control.easy_stop_time = TIME_UNLIMITED;
        control.stable_stop_time = TIME_UNLIMITED;
        control.no_time_limit = 1;
        return;
    }
    control.no_time_limit = 0;

    const int64_t T = clock[side];
    const int64_t inc = increment[side];
    const int64_t R = std::max<int64_t>(std::max(T - RESERVE, T * 9 / 10), 0);

    if (control.first_go_after_new_game || movestogo > control.last_movestogo) {
        control.period_movestogo = uint8_t(movestogo);
        control.period_time_white = period_time(clock_given[WHITE], clock[WHITE]);
        control.period_time_black = period_time(clock_given[BLACK], clock[BLACK]);
    }
    const int64_t P = side == WHITE ? control.period_time_white : control.period_time_black;

    int64_t S;
    int64_t H;
    if (movestogo != 0) {
        movestogo_budget(R, inc, P, movestogo, S, H);
    } else {
        sudden_death_budget(R, inc, P, g, S, H);
    }
    // However the budget falls out, the answer comes before the clock runs
    // out.
    control.hard_limit = std::min(H, T - CLOCK_MARGIN);
    S = std::max(S, MIN_SOFT);
    control.soft_limit = S;
    control.soft_stop_time = S;
    control.easy_stop_time = S / 4;
    control.stable_stop_time = 3 * S / 4;
}

// Control state of the engine (options, limits of a "go", search flags and
// root results), the clock, the polls that a running search makes and the
// halt.
#pragma once

#include <cstdint>

constexpr int64_t TIME_UNLIMITED = (int64_t(1) << 60) - 1;

// The depth limit of a "go" without "depth": more plies than any search
// reaches.
constexpr int32_t DEPTH_UNLIMITED = 255;

// White's make polls once per this many of its moves.
constexpr uint64_t NODE_POLL_INTERVAL = 4096;

enum PonderhitMode : int32_t {
    PONDERHIT_UNSET = 0,
    PONDERHIT_NEVER = 1,
    PONDERHIT_SOMETIMES = 2,
    PONDERHIT_ALWAYS = 3,
};

struct SearchControl {
    // Options.
    uint8_t ponder_option;
    int32_t move_on_ponderhit;
    int32_t processors_online;
    uint8_t first_go_after_new_game;

    // Limits of the current "go" (all times in microseconds). A depth of
    // DEPTH_UNLIMITED plies or more reads as DEPTH_UNLIMITED but is still a
    // limit that the host gave.
    int32_t depth_limit;
    uint8_t depth_given;
    int64_t soft_limit;
    int64_t hard_limit;
    int64_t soft_stop_time;
    int64_t easy_stop_time;
    int64_t stable_stop_time;
    float time_ratio;
    // Movestogo-period bookkeeping, kept from one "go" to the next.
    int32_t last_movestogo;
    uint8_t period_movestogo;
    int64_t period_time_white;
    int64_t period_time_black;
    uint8_t no_time_limit;
    uint8_t pondering;
    uint8_t time_extension_used;
    uint8_t cpuload_pending;
    int64_t last_info_time;

    // The running search.
    uint8_t searching;
    int64_t go_start_time;
    int64_t search_start_time;
    int64_t cpuload_mark;

    // Root-search flags and results carried between searches.
    uint8_t easy_move;
    uint8_t score_dropped;
    uint8_t best_move_changed;
    int32_t last_search_depth;
    uint8_t instant_move_allowed;

    // Root results of the running search: the best move (15 bits, 0 for
    // none), its score, the depth in half-plies that produced it, the reply
    // offered for pondering, and the score of the last completed iteration.
    int32_t best_move;
    int32_t root_score;
    int32_t root_depth;
    int32_t ponder_move;
    int32_t previous_score;
    // The search ran out of iterations, reached its depth limit or had
    // nothing to search: nothing from the host ended it. A ponder search
    // that ends this way holds its final lines for "ponderhit" or "stop".
    uint8_t ended_by_itself;

    // A "ucinewgame" that ended a search: set up the new game once the
    // search has printed its final lines.
    uint8_t new_game_after_search;

    // Standard input has ended (seen by a poll during a search). The search
    // start prints its final lines and then the engine exits with status 0.
    uint8_t input_closed;
};

extern SearchControl control;

// Thrown by halt_search and caught only by the search start, which then
// unwinds the position and prints the final lines. Search frames hold nothing
// that needs releasing.
struct SearchHalt {};

// Time of day in microseconds.
int64_t clock_now();
// The reference clock of the cpuload figures (the same reading).
int64_t cpu_clock_now();

// Ends a running search by throwing SearchHalt; does nothing when no search
// runs.
void halt_search();

// The poll that white's make runs after counting the move, when the count is
// a multiple of NODE_POLL_INTERVAL and a search is running: periodic line,
// hard limit, waiting input. It may halt.
void node_count_poll();

// The time check after every completed iteration, with its depth in plies
// (and with 0 as the poll of the white quiescence searches): depth limit,
// periodic line, hard and soft limits, waiting input. It may halt.
void check_time_and_input(int32_t plies);

// 1 when a whole command line can be read at once (already buffered or
// waiting on the descriptor), else 0. Never waits.
int input_available();

// Prints the periodic "info time ... nodes ... nps ... cpuload ..." line for
// the given time since the start of the search and records it.
void print_time_info(int64_t elapsed);

// trunc(cpu_used / (processors * wall) * 1000) in double precision, the
// cpuload figure of the periodic and variation lines; 0 without a processor
// count, kept inside 32 bits.
uint32_t cpuload_figure(uint64_t cpu_used, int32_t processors, int64_t wall);

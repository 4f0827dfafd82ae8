// Control state of the engine (options, limits of a "go", search flags and
// root results), the clock and the halt.
#pragma once

#include <cstdint>

constexpr int64_t TIME_UNLIMITED = (int64_t(1) << 60) - 1;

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

    // Limits of the current "go".
    int32_t depth_limit;
    int64_t soft_limit;
    int64_t hard_limit;
    int64_t soft_stop_time;
    int64_t easy_stop_time;
    int64_t stable_stop_time;
    float time_ratio;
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

    // A "ucinewgame" that ended a search: set up the new game once the
    // search has printed its final lines.
    uint8_t new_game_after_search;
};

extern SearchControl control;

int64_t clock_now();

// The poll that white's make runs after counting the move, when the count
// is a multiple of 4096 and a search is running; it may halt.
void node_count_poll();

// Ends a running search and resumes in the search start; does nothing when
// no search runs.
void halt_search();

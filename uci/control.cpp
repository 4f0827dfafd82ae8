#include "uci/control.h"

#include <sys/time.h>

#include <cinttypes>
#include <cstdio>

#include "board/state.h"
#include "uci/commands.h"
#include "uci/input.h"

SearchControl control;

namespace {

// While pondering the limits see this elapsed time, so none of them fires.
constexpr int64_t PONDER_ELAPSED = -1000000;
constexpr int64_t INFO_INTERVAL = 1000000;
// Soft stops start to count once an iteration of this many plies is done.
constexpr int32_t SOFT_STOP_MIN_PLIES = 8;
constexpr double TIME_EXTENSION_RATIO = 1.05;

int64_t limit_elapsed(int64_t now) {
    return control.pondering ? PONDER_ELAPSED : now - control.search_start_time;
}

// With the input gone no "stop" can come: a search that would otherwise run
// for ever (no depth or time limit, or pondering) ends as by "stop"; one with
// a limit runs to it. Either way the engine exits after the final lines.
bool search_has_limit() {
    if (control.pondering) return false;
    return control.depth_given || control.hard_limit < TIME_UNLIMITED;
}

// Runs every complete command line that is waiting, buffered or not. A
// half-received line stays buffered until its line feed comes.
void input_poll() {
    while (input_available()) uci_step();
    if (input_exhausted()) {
        control.input_closed = 1;
        if (!search_has_limit()) halt_search();
    }
}

// One soft stop: the first may be skipped once per search while the clock
// is well ahead of the period's pace; returns true when it was skipped.
bool soft_stop() {
    if (double(control.time_ratio) > TIME_EXTENSION_RATIO && !control.time_extension_used) {
        control.time_extension_used = 1;
        return true;
    }
    halt_search();
    return false;
}

void soft_stops(int64_t e) {
    if (!control.score_dropped && e >= control.soft_stop_time) {
        if (soft_stop()) return;
    }
    if (control.easy_move && e >= control.easy_stop_time) {
        if (soft_stop()) return;
    }
    if (!control.best_move_changed && !control.score_dropped && e >= control.stable_stop_time) {
        soft_stop();
    }
}

}  // namespace

int64_t clock_now() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

int64_t cpu_clock_now() { return clock_now(); }

void halt_search() {
    if (control.searching) throw SearchHalt{};
}

int input_available() { return input_line_ready() ? 1 : 0; }

uint32_t cpuload_figure(uint64_t cpu_used, int32_t processors, int64_t wall) {
    if (processors == 0) return 0;
    const double load = double(cpu_used) / (double(processors) * double(wall)) * 1000.0;
    // A clock that steps back (or a failed processor count) gives a figure
    // outside 32 bits, whose conversion would be undefined.
    if (!(load >= 0.0)) return 0;
    if (load >= 4294967296.0) return UINT32_MAX;
    return uint32_t(load);
}

void print_time_info(int64_t elapsed) {
    const int64_t t = elapsed / 1000;
    const uint64_t n = total_nodes();
    const uint64_t nps = t > 0 ? n / uint64_t(t) * 1000 : 0;
    const int64_t c = cpu_clock_now();
    const uint32_t load =
        cpuload_figure(uint64_t(c) - uint64_t(control.cpuload_mark), control.processors_online,
                       elapsed - control.last_info_time);
    std::printf("info time %" PRIu64 " nodes %" PRIu64 " nps %" PRIu64 " cpuload %" PRIu32 "\n",
                uint64_t(t), n, nps, load);
    std::fflush(stdout);
    control.last_info_time = elapsed;
    control.cpuload_mark = c;
}

void node_count_poll() {
    if (!control.searching) return;
    const int64_t now = clock_now();
    const int64_t e = limit_elapsed(now);
    const int64_t l = now - control.go_start_time;
    if (l - control.last_info_time > INFO_INTERVAL) print_time_info(l);
    if (e > control.hard_limit) halt_search();
    input_poll();
}

void check_time_and_input(int32_t plies) {
    if (!control.searching) return;
    const int64_t now = clock_now();
    const int64_t e = limit_elapsed(now);
    const int64_t l = now - control.go_start_time;
    if (plies == control.depth_limit) halt_search();
    if (l - control.last_info_time > INFO_INTERVAL) print_time_info(l);
    if (e > control.hard_limit) halt_search();
    if (plies >= SOFT_STOP_MIN_PLIES) soft_stops(e);
    input_poll();
}

// Search speed and determinism: after a new game, searches a fixed set of
// positions to a fixed depth through the real search start and prints the
// nodes of each search, the total and the nodes per second. The search's
// own lines are silenced. Both programs must print the same node counts.
//
// Usage: bench [depth]   (plies, default 11)
//
// At the default depth the total is the search's signature: it is compared
// with EXPECTED_TOTAL and the program fails when they differ (the bench tests
// run it so, for both programs).
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/state.h"
#include "search/start.h"
#include "search/tt.h"
#include "uci/commands.h"
#include "uci/control.h"
#include "uci/go.h"
#include "uci/startup.h"
#include "tools/bench_positions.h"

namespace {

constexpr int DEFAULT_DEPTH = 11;
// The total at the default depth. Any change to the search or the evaluation
// shows here; a change meant to alter them updates this number in the same
// commit.
constexpr uint64_t EXPECTED_TOTAL = 8553902;

// Runs the search with its lines going nowhere.
void silent_search() {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
    start_search();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

}  // namespace

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : DEFAULT_DEPTH;
    if (depth < 1 || depth > 100) {
        std::fprintf(stderr, "usage: bench [depth 1..100]\n");
        return 2;
    }
    // The polls of the search read standard input: give them a pipe that
    // stays open and empty, so nothing reaches or ends a search.
    int quiet_input[2];
    if (pipe(quiet_input) != 0) return 1;
    dup2(quiet_input[0], STDIN_FILENO);

    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    engine_startup();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(null_fd);

    new_game();
    // As the idle engine does before its first search.
    while (tt_warm_step()) {
    }
    const std::string go = "go depth " + std::to_string(depth);
    uint64_t total = 0;
    const int64_t start = clock_now();
    for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
        const std::string position_line = std::string("fen ") + BENCH_POSITIONS[i];
        uci_position(position_line.c_str());
        parse_go(go.c_str());
        silent_search();
        const uint64_t nodes = total_nodes();
        total += nodes;
        std::printf("position %2d  nodes %12" PRIu64 "\n", i + 1, nodes);
    }
    const int64_t elapsed = clock_now() - start;
    const uint64_t ms = uint64_t(elapsed > 0 ? elapsed : 1) / 1000;
    std::printf("depth %d  positions %d  total nodes %" PRIu64 "  time %" PRIu64 " ms  nps %" PRIu64 "\n",
                depth, BENCH_POSITION_COUNT, total, ms, ms ? total * 1000 / ms : 0);
    if (depth != DEFAULT_DEPTH) return 0;
    if (total != EXPECTED_TOTAL) {
        std::printf("signature mismatch: expected %" PRIu64 " nodes at depth %d\n", EXPECTED_TOTAL, DEFAULT_DEPTH);
        return 1;
    }
    std::printf("signature ok\n");
    return 0;
}

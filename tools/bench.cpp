// Search speed and determinism: after a new game, searches a fixed set of
// positions to a fixed depth through the real search start and prints the
// nodes of each search, the total and the nodes per second. The search's
// own lines are silenced. Both programs must print the same node counts.
//
// Usage: bench [depth]   (plies, default 5)
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/state.h"
#include "search/start.h"
#include "uci/commands.h"
#include "uci/control.h"
#include "uci/go.h"
#include "uci/startup.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkb1r/ppp2ppp/4pn2/8/3pP3/P7/NPPP1PPP/R1BQKBNR w KQkq - 2 5",
    "r1bqkb1r/pppp1p1p/2n2np1/4p3/2P5/P1N2N2/1P1PPPPP/R1BQKB1R w KQkq - 0 5",
    "rnbqk2r/ppp1ppbp/5np1/3pN3/3P4/6P1/PPP1PP1P/RNBQKB1R w KQkq - 2 5",
    "2r2rk1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/2R2RK1 b - - 4 18",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 9",
    "r1bq1rk1/ppp1npbp/3p2p1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 1 9",
    "2kr3r/ppp2ppp/2n5/2b1q3/4P1b1/2N2N2/PPP1BPPP/R1BQ1RK1 w - - 5 11",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN5/PPP2PPP/R2QR1K1 w - - 0 12",
    "3r1rk1/p4ppp/1qp1b3/2b1P3/4N3/1P3N2/P1Q2PPP/3R1RK1 b - - 2 19",
    "r4rk1/pp3ppp/2n1b3/q1pp4/3P4/P1PBPN2/2Q2PPP/R4RK1 w - - 0 15",
    "1r4k1/5ppp/p1q5/2p5/2Pp4/3P2P1/P3QP1P/4R1K1 w - - 0 28",
    "3q1rk1/1b3ppp/p3p3/1p1nP3/3N4/P1B5/1P3PPP/3Q1RK1 b - - 3 21",
    "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 w - - 3 41",
    "6k1/5p2/6p1/8/3B4/5PK1/6P1/8 b - - 0 50",
    "8/8/4k3/8/2N5/8/3BK3/8 w - - 0 60",
    "8/3k4/8/2PP4/8/5K2/8/8 w - - 0 45",
    "8/8/1p3k2/p1p5/P1P2K2/1P6/8/8 w - - 0 50",
    "4r1k1/p4ppp/8/3R4/8/1P4P1/P4P1P/6K1 b - - 0 30",
    "2q3k1/5p1p/6p1/8/8/6P1/5P1P/2Q3K1 w - - 0 35",
    "8/6pk/1p6/8/PP3p1p/5P2/4KP1q/3Q4 w - - 0 1",
    "6k1/6p1/p7/1p1p4/3P4/1P3PP1/P6K/8 b - - 0 40",
    "r1bqk2r/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R1BQK2R w KQkq - 0 8",
    "k7/8/2K5/8/8/8/8/7R w - - 0 1",
    "3r2k1/5Npp/8/8/2Q5/8/8/6K1 w - - 0 1",
};
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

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
    const int depth = argc > 1 ? std::atoi(argv[1]) : 5;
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
    const std::string go = "go depth " + std::to_string(depth);
    uint64_t total = 0;
    const int64_t start = clock_now();
    for (int i = 0; i < POSITION_COUNT; ++i) {
        const std::string position_line = std::string("fen ") + POSITIONS[i];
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
                depth, POSITION_COUNT, total, ms, ms ? total * 1000 / ms : 0);
    return 0;
}

// Start-up time: starts a program, sends "uci" at once and measures the time
// from just before the process is created until its "uciok" line arrives,
// over several runs, then sends "quit". Prints the median, fastest and
// slowest run of each program.
//
// Usage: startup_time [runs] [program ...]   (default 21 runs of the kestrova
// and kestrova-w32 programs built beside this tool)
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Milliseconds to "uciok" for one run, or a negative value when the program
// could not be started or ended without answering.
double one_run(const std::string& program) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0) return -1;
    if (pipe(from_child) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    const double start = now_ms();
    pid_t pid;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    double took = -1;
    if (spawned == 0) {
        const char uci[] = "uci\n";
        if (write(to_child[1], uci, sizeof uci - 1) == ssize_t(sizeof uci - 1)) {
            std::string seen;
            char buf[4096];
            for (;;) {
                const ssize_t n = read(from_child[0], buf, sizeof buf);
                if (n <= 0) break;
                seen.append(buf, size_t(n));
                if (seen.find("\nuciok\n") != std::string::npos) {
                    took = now_ms() - start;
                    break;
                }
            }
        }
        const char quit[] = "quit\n";
        if (write(to_child[1], quit, sizeof quit - 1) < 0) kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);
    }
    close(to_child[1]);
    close(from_child[0]);
    return took;
}

std::string beside_this_tool(const char* name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string dir(self, size_t(n));
    dir.erase(dir.rfind('/') + 1);
    return dir + name;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    if (runs < 1) {
        std::fprintf(stderr, "usage: startup_time [runs] [program ...]\n");
        return 2;
    }
    std::vector<std::string> programs(argv + std::min(argc, 2), argv + argc);
    if (programs.empty()) {
        programs.push_back(beside_this_tool("kestrova"));
        if (access(beside_this_tool("kestrova-w32").c_str(), X_OK) == 0)
            programs.push_back(beside_this_tool("kestrova-w32"));
    }

    // Runs of the programs alternate, so that a busy spell of the machine
    // falls on all of them alike.
    std::vector<std::vector<double>> times(programs.size());
    for (int r = 0; r < runs; ++r) {
        for (size_t p = 0; p < programs.size(); ++p) {
            const double t = one_run(programs[p]);
            if (t < 0) {
                std::fprintf(stderr, "%s: no uciok\n", programs[p].c_str());
                return 1;
            }
            times[p].push_back(t);
        }
    }
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double>& t = times[p];
        std::sort(t.begin(), t.end());
        std::printf("%-40s start to uciok: median %7.2f ms  fastest %7.2f  slowest %7.2f  (%d runs)\n",
                    programs[p].c_str(), t[t.size() / 2], t.front(), t.back(), runs);
    }
    return 0;
}

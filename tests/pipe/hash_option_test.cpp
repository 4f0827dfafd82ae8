// The "Hash" option as the host sees it: the size of the table it builds
// shows in the engine's address space, and its pages become resident while
// the engine waits for commands, without delaying their answers.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "tests/pipe/harness.h"

namespace {

// The engine started by this test: the one live child of this process.
int engine_pid() {
    int found = -1;
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    while (dirent* d = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(d->d_name, &end, 10);
        if (*end || pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(d->d_name) + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');  // the name may hold blanks
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
        if (ppid == long(getpid()) && state != 'Z') found = int(pid);
    }
    closedir(proc);
    return found;
}

// A figure of the engine's memory from its status, in megabytes: "VmSize"
// (mapped) or "VmRSS" (resident).
double status_mb(int pid, const char* field = "VmSize:") {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return -1;
}

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reads the banner and sets the smallest table; returns the engine's pid.
int start_with_smallest_table(EngineProcess& engine) {
    skip_banner(engine);
    engine.send("setoption name Hash value 4");
    EXPECT_TRUE(engine.fence().empty());
    return engine_pid();
}

}  // namespace

TEST(HashOption, HundredMegabytesBuildSixtyFour) {
    EngineProcess engine;
    const int pid = start_with_smallest_table(engine);
    ASSERT_GT(pid, 0);
    const double small = status_mb(pid);
    engine.send("setoption name Hash value 100");
    ASSERT_TRUE(engine.fence().empty());
    const double hundred = status_mb(pid);
    // 64 MB more than a 4 MB table, not 96.
    EXPECT_GT(hundred - small, 56.0) << small << " MB, then " << hundred << " MB";
    EXPECT_LT(hundred - small, 72.0) << small << " MB, then " << hundred << " MB";

    // Values outside 4..16384 change nothing.
    engine.send("setoption name Hash value 3");
    engine.send("setoption name Hash value 16385");
    ASSERT_TRUE(engine.fence().empty());
    const double after = status_mb(pid);
    EXPECT_LT(std::abs(after - hundred), 8.0) << hundred << " MB, then " << after << " MB";
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// 16 GB cannot exist in the i386 program's address space: it takes the
// largest half that it can get and goes on working.
TEST(HashOption, LargestValueInTheI386Program) {
    if (pipe_config.suffix != "w32") GTEST_SKIP() << "the x86-64 program would take 16 GB";
    EngineProcess engine;
    skip_banner(engine);
    const int pid = engine_pid();
    ASSERT_GT(pid, 0);
    // Measured against the start, with its 128 MB table: a sanitizer build
    // maps much memory of its own.
    ASSERT_TRUE(engine.fence().empty());
    const double start = status_mb(pid);
    engine.send("setoption name Hash value 16384");
    engine.send("isready");
    const std::vector<std::string> lines = engine.read_until("readyok", 60000);
    ASSERT_EQ(lines.size(), 1u);
    const double grown = status_mb(pid) - start;
    EXPECT_GT(grown, 500.0 - 128.0) << "a real table, at least 512 MB";
    EXPECT_LT(grown, 4096.0);
    engine.send("setoption name Hash value 4");
    engine.send("uci");
    EXPECT_EQ(engine.read_until("uciok").back(), "uciok");
    EXPECT_LT(status_mb(pid) - start, -100.0) << "a 4 MB table in place of the 128 MB one";
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Between commands the engine touches its table's pages (up to milliseconds
// a page on some machines), answers each command meanwhile and stops at the
// end of its input.
TEST(HashOption, IdleEngineTouchesItsTableAndStillAnswersAtOnce) {
    EngineProcess engine;
    const int pid = start_with_smallest_table(engine);
    ASSERT_GT(pid, 0);
    const double small = status_mb(pid, "VmRSS:");
    engine.send("setoption name Hash value 64");
    ASSERT_TRUE(engine.fence().empty());
    double resident = 0;
    for (int i = 0; i < 100 && resident - small <= 50.0; ++i) {
        usleep(50000);
        resident = status_mb(pid, "VmRSS:");
    }
    EXPECT_GT(resident - small, 50.0) << small << " MB, then " << resident << " MB";

    engine.send("setoption name Hash value 512");
    for (int i = 0; i < 10; ++i) {
        const int64_t start = now_ms();
        ASSERT_TRUE(engine.fence().empty());
        EXPECT_LT(now_ms() - start, 500) << i;
    }
    const int64_t start = now_ms();
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_LT(now_ms() - start, 1000);
}

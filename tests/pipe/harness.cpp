/*
 * Starts a program with its standard input and output on two pipes and gives tests line-based,
 * time-limited access to it. Bytes read from the child collect in one buffer, from which complete
 * lines are cut; the higher-level reads all go through that path. Deadlines use a steady clock, so
 * changes of the system time don't disturb them. The destructor kills and reaps a child whose exit
 * was not yet collected.
 */
#include "tests/pipe/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

PipeConfig pipe_config;

namespace {

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EngineProcess::EngineProcess(bool nonblocking_input) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    // The flag belongs to the pipe's read end, which the child inherits through fork and dup2; the
    // parent's write end stays blocking.
    if (nonblocking_input && fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK) != 0)
        throw std::runtime_error("fcntl failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        // A write end left open in the child would keep its own standard input from ever reaching
        // end of file.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(pipe_config.program.c_str(), pipe_config.program.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
    // Writing to a child that has gone then makes write() fail instead of killing the test
    // process.
    signal(SIGPIPE, SIG_IGN);
}

EngineProcess::~EngineProcess() {
    if (to_child_ >= 0) close(to_child_);
    // Once wait_exit() has reaped the child, its pid may belong to another process, so it must not
    // be signalled.
    if (!exited_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (from_child_ >= 0) close(from_child_);
}

void EngineProcess::write_raw(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(to_child_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;  // the engine has gone; the reads will show it
        done += size_t(n);
    }
}

void EngineProcess::close_input() {
    if (to_child_ >= 0) close(to_child_);
    to_child_ = -1;
}

bool EngineProcess::read_line(std::string& out, int timeout_ms) {
    const long long deadline = now_ms() + timeout_ms;
    for (;;) {
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            out = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        long long left = deadline - now_ms();
        if (left <= 0) return false;
        pollfd p{from_child_, POLLIN, 0};
        // A timeout or an interrupted poll returns to the deadline check above.
        if (poll(&p, 1, int(left)) <= 0) continue;
        char buf[65536];
        ssize_t n = read(from_child_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, size_t(n));
    }
}

std::vector<std::string> EngineProcess::read_until(const std::string& last, int timeout_ms) {
    std::vector<std::string> lines;
    std::string line;
    // The timeout applies to each line afresh, not to the whole read.
    while (read_line(line, timeout_ms)) {
        lines.push_back(line);
        if (line == last) return lines;
    }
    ADD_FAILURE() << "no \"" << last << "\" line within " << timeout_ms << " ms; got "
                  << lines.size() << " lines";
    return lines;
}

bool EngineProcess::silent_for(int timeout_ms) {
    std::string line;
    if (read_line(line, timeout_ms)) {
        // Puts the line back in front, so the next read still gets it: "a" before a buffered "b\n"
        // gives "a\nb\n".
        pending_ = line + "\n" + pending_;
        return false;
    }
    return true;
}

int EngineProcess::wait_exit(int timeout_ms) {
    const long long deadline = now_ms() + timeout_ms;
    while (now_ms() < deadline) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(2000);
    }
    return -1;
}

std::vector<std::string> EngineProcess::fence() {
    send("isready");
    std::vector<std::string> lines = read_until("readyok");
    if (!lines.empty() && lines.back() == "readyok") lines.pop_back();
    return lines;
}

void skip_banner(EngineProcess& engine) {
    std::string line;
    // A failed ASSERT_TRUE leaves only this function; the calling test goes on.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine.read_line(line)) << "banner line " << i + 1;
}

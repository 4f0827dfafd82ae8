// The engine's line reader fed from a pipe that a test writes into. While
// the write end is open the reader sees no end of input.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "uci/input.h"

struct PipeInput {
    int fds[2] = {-1, -1};
    PipeInput() {
        EXPECT_EQ(pipe(fds), 0);
        input_reset(fds[0]);
    }
    ~PipeInput() {
        close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
    }
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;
    void write_all(const std::string& s) {
        EXPECT_EQ(write(fds[1], s.data(), s.size()), ssize_t(s.size()));
    }
    void close_write() {
        close(fds[1]);
        fds[1] = -1;
    }
    // The descriptor itself has nothing left to read.
    bool descriptor_empty() {
        pollfd p{fds[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }
};

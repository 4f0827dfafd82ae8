/*
 * Passes the program path and suffix to the harness, then runs the tests.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/pipe/harness.h"

// Usage: pipe_tests PROGRAM SUFFIX [gtest flags]
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // gtest has already taken its own flags out of argv.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM x64|w32\n", argv[0]);
        return 2;
    }
    pipe_config.program = argv[1];
    pipe_config.suffix = argv[2];
    return RUN_ALL_TESTS();
}

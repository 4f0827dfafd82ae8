// The line reader over a pipe: line ends, overlong lines, NULs, partial lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "uci/input.h"
#include "tests/unit/pipe_input.h"

namespace {

// One char more than the longest text kept, for the terminating NUL. The tests share this buffer,
// and each read overwrites it.
char line[INPUT_LINE_MAX + 1];

// Copies the text out of the shared buffer, so a result outlives the next read. A failed read is
// reported but does not stop the test.
std::string next_line() {
    EXPECT_TRUE(input_read_line(line));
    return line;
}

}  // namespace

TEST(Input, LinesKeepBlanksAndCarriageReturns) {
    PipeInput in;
    // Only the line feed ends a line, so the carriage return stays in the text. The final empty
    // line still counts as a line, distinct from the end of input.
    in.write_all("uci\n isready \nstop\r\n\n");
    in.close_write();
    EXPECT_EQ(next_line(), "uci");
    EXPECT_EQ(next_line(), " isready ");
    EXPECT_EQ(next_line(), "stop\r");
    EXPECT_EQ(next_line(), "");
    EXPECT_FALSE(input_read_line(line));
    EXPECT_TRUE(input_exhausted());
}

TEST(Input, LastLineWithoutLineFeedKeepsAllItsCharacters) {
    PipeInput in;
    in.write_all("go\nisready");
    in.close_write();
    EXPECT_EQ(next_line(), "go");
    EXPECT_EQ(next_line(), "isready");
    EXPECT_FALSE(input_read_line(line));
}

TEST(Input, TextEndsAtFirstNul) {
    PipeInput in;
    // The explicit length, 4 + 1 + 2 + 1 + 4 + 1 = 13, carries the text past the NUL, where a
    // plain C string would stop.
    in.write_all(std::string("stop\0go\nquit\n", 13));
    EXPECT_EQ(next_line(), "stop");
    EXPECT_EQ(next_line(), "quit");
}

// Large inputs come from a file, which holds more than a pipe would.
struct FileInput {
    FILE* file = std::tmpfile();
    explicit FileInput(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), file);
        // The reader works on the descriptor, not the stream: buffered text must reach the file,
        // and the shared offset must return to the start.
        std::fflush(file);
        std::rewind(file);
        input_reset(fileno(file));
    }
    ~FileInput() { std::fclose(file); }
};

TEST(Input, OverlongLinesKeepTheirFirstCharactersAndDropTheRest) {
    for (size_t extra : {size_t(1), size_t(7), size_t(200000)}) {
        // Any 'y' left unread would turn up as the next line instead of "isready".
        FileInput in(std::string(INPUT_LINE_MAX, 'x') + std::string(extra, 'y') + "\nisready\n");
        EXPECT_EQ(next_line(), std::string(INPUT_LINE_MAX, 'x')) << "extra " << extra;
        EXPECT_EQ(next_line(), "isready") << "extra " << extra;
        EXPECT_FALSE(input_read_line(line));
    }
}

TEST(Input, ExactlyMaximalLineIsWhole) {
    FileInput in(std::string(INPUT_LINE_MAX, 'z') + "\nquit\n");
    EXPECT_EQ(std::string(next_line()).size(), INPUT_LINE_MAX);
    EXPECT_EQ(next_line(), "quit");
}

TEST(Input, ReadyOnlyForWholeLinesAndNeverWaits) {
    PipeInput in;
    EXPECT_FALSE(input_line_ready());
    in.write_all("sto");
    EXPECT_FALSE(input_line_ready());  // half a line must not block or count
    in.write_all("p\nisready\n");
    EXPECT_TRUE(input_line_ready());
    EXPECT_EQ(next_line(), "stop");
    // Already buffered: visible without the descriptor having anything new.
    EXPECT_TRUE(input_line_ready());
    EXPECT_EQ(next_line(), "isready");
    EXPECT_FALSE(input_line_ready());
    EXPECT_FALSE(input_exhausted());
    in.close_write();
    // With nothing buffered, the end of input is no line; only now does the reader count as
    // exhausted.
    EXPECT_FALSE(input_line_ready());
    EXPECT_TRUE(input_exhausted());
}

TEST(Input, UnfinishedLineAtEndOfInputIsReady) {
    PipeInput in;
    in.write_all("quit");
    in.close_write();
    EXPECT_TRUE(input_line_ready());
    EXPECT_EQ(next_line(), "quit");
    EXPECT_TRUE(input_exhausted());
}

TEST(Input, NonBlockingDescriptorWithoutDataIsNotTheEnd) {
    PipeInput in;
    // An empty non-blocking pipe makes read fail with EAGAIN, while 0 bytes would mean the end.
    ASSERT_EQ(fcntl(in.fds[0], F_SETFL, fcntl(in.fds[0], F_GETFL) | O_NONBLOCK), 0);
    EXPECT_FALSE(input_line_ready());
    EXPECT_FALSE(input_exhausted());
    // The reader waits for a line written later, as on a blocking pipe.
    std::thread writer([&] {
        // The delay lets the read below most likely start on an empty pipe.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        in.write_all("isready\n");
        in.close_write();
    });
    EXPECT_EQ(next_line(), "isready");
    writer.join();
    EXPECT_FALSE(input_read_line(line));
    EXPECT_TRUE(input_exhausted());
}

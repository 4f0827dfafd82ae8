// The engine's own line reader over standard input. It keeps its own buffer
// so that a poll can see lines that have already been read from the
// descriptor, and never waits for the rest of a half-received line.
#pragma once

#include <cstddef>

// Longest line kept; the rest of a longer line up to its line feed is dropped.
constexpr size_t INPUT_LINE_MAX = 65535;

// Blocks until a whole line is there (or the input ends with an unfinished
// last line) and copies it, without its line feed and cut at its first NUL,
// into out, which holds INPUT_LINE_MAX + 1 bytes. Returns false at the end
// of input.
bool input_read_line(char* out);

// True when a whole line (or the unfinished last line of ended input) is
// buffered. Takes in whatever the descriptor has ready without waiting.
bool input_line_ready();

// True once the input has ended and every buffered line has been taken.
bool input_exhausted();

// Reads from another descriptor from now on (tests); clears the buffer.
void input_reset(int fd);

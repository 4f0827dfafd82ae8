#include <cstdio>
#include <cstring>

#include "board/setup.h"

// Stand-in until FEN reading lands: consumes the text, changes nothing.
const char* parse_fen(const char* text) { return text + std::strlen(text); }

void setup_position() {}

void report_position_error(const char* message) {
    std::printf("error positional: %s\n", message);
    std::fflush(stdout);
}

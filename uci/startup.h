// Program start-up: the banner, the processor count and the floating-point
// control of the x86-64 program.
#pragma once

#include <cstdint>

#if defined(KESTROVA_W32)
#define BUILD_SUFFIX "w32"
#else
#define BUILD_SUFFIX "x64"
#endif

void print_banner();
int32_t processor_count();
// Formats the compiler's build date ("Mmm dd yyyy" with the day's blank
// padding turned into a zero) and time into out, which holds 21 bytes.
void format_build_date(const char* date, const char* time, char* out);
// Builds every table that set-up, make, the generators and the evaluation
// read, in start-up order (the pawn hash and the transposition table are
// allocated separately, before them).
void build_tables();
// Runs every start-up step in its order and sets up the first game.
void engine_startup();

#include "uci/startup.h"

#include <unistd.h>

#include <cstdio>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "board/movegen.h"
#include "board/tables.h"
#include "eval/king_shelter.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/piece_square.h"
#include "search/history.h"
#include "search/tt.h"
#include "uci/commands.h"

namespace {

constexpr int64_t DEFAULT_HASH_MB = 128;

// Flush-to-zero and denormals-are-zero: only the x86-64 program switches them
// on; the i386 program leaves the control register alone.
void set_fp_control() {
#if defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
}

}  // namespace

void format_build_date(const char* date, const char* time, char* out) {
    // __DATE__ is "Mmm dd yyyy" with a blank in front of a one-digit day.
    std::snprintf(out, 21, "%.3s %c%c %.4s %.8s", date, date[4] == ' ' ? '0' : date[4], date[5],
                  date + 7, time);
}

void print_banner() {
    char built[21];
    format_build_date(__DATE__, __TIME__, built);
    std::printf("Kestrova 0.09 " BUILD_SUFFIX "\n%s\nwritten by the Kestrova developers\n", built);
    std::fflush(stdout);
}

int32_t processor_count() { return int32_t(sysconf(_SC_NPROCESSORS_ONLN)); }

void build_tables() {
    history_reset();
    init_capture_order();
    init_bitboard_tables();
    init_king_shelter();
    init_material_table();
    init_piece_square_tables();
    init_kpk_bitbases();
}

void engine_startup() {
    set_fp_control();
    print_banner();
    pawn_hash_alloc();
    tt_resize(DEFAULT_HASH_MB);
    build_tables();
    new_game();
}

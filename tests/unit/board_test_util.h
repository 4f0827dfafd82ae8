// Helpers shared by the board tests: quiet set-up, colour flipping, square
// names and a small deterministic random generator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/setup.h"
#include "board/state.h"
#include "tests/test_data.h"
#include "tools/epd.h"

namespace board_test {

using ::flip_fen;

// Sets up a FEN and returns what set-up printed.
inline std::string set_up(const std::string& fen) {
    testing::internal::CaptureStdout();
    parse_fen(fen.c_str());
    return testing::internal::GetCapturedStdout();
}

inline int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

inline Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= Bitboard(1) << sq(n);
    return b;
}

inline Bitboard flip_bb(Bitboard b) { return __builtin_bswap64(b); }


struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int below(int n) { return int(next() % uint64_t(n)); }
};

using ::test_data;
using ::test_fens;
using ::for_each_test_perft_count;

// Under the sanitizers loops run smaller.
#if defined(__SANITIZE_ADDRESS__)
constexpr int LOOP_SCALE = 4;
#else
constexpr int LOOP_SCALE = 1;
#endif

}  // namespace board_test

// Helpers shared by the board tests: quiet set-up, colour flipping, square
// names and a small deterministic random generator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/setup.h"
#include "board/state.h"

namespace board_test {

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

// The same position with colours exchanged and ranks mirrored.
inline std::string flip_fen(const std::string& fen) {
    std::string fields[6];
    size_t n = 0, i = 0;
    while (i < fen.size() && n < 6) {
        while (i < fen.size() && fen[i] == ' ') ++i;
        size_t j = i;
        while (j < fen.size() && fen[j] != ' ') ++j;
        if (j > i) fields[n++] = fen.substr(i, j - i);
        i = j;
    }
    auto swap_case = [](char c) {
        if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
        return c;
    };
    std::string ranks[8], placement;
    size_t r = 0;
    for (char c : fields[0]) {
        if (c == '/') ++r;
        else if (r < 8) ranks[r] += swap_case(c);
    }
    for (int k = 7; k >= 0; --k) placement += ranks[k] + (k ? "/" : "");
    std::string castling;
    for (char c : std::string("KQkq"))
        if (fields[2].find(swap_case(c)) != std::string::npos) castling += c;
    if (castling.empty()) castling = "-";
    std::string ep = fields[3];
    if (ep.size() == 2) ep[1] = char('1' + ('8' - ep[1]));
    return placement + " " + (fields[1] == "w" ? "b" : "w") + " " + castling + " " + ep + " " +
           (fields[4].empty() ? "0" : fields[4]) + " " + (fields[5].empty() ? "1" : fields[5]);
}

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

// Reference data lives in shared/ beside the repository.
inline std::string shared_data(const std::string& name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../../shared/data/" + name;
}

// Under the sanitizers loops run smaller.
#if defined(__SANITIZE_ADDRESS__)
constexpr int LOOP_SCALE = 4;
#else
constexpr int LOOP_SCALE = 1;
#endif

}  // namespace board_test

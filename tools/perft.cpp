// Counts the leaves of the legal-move tree of a position.
//   perft FEN DEPTH           total leaves and leaves per second
//   perft divide FEN DEPTH    leaves below each legal move, then the total
//   perft epd FILE [MAX]      every position and depth of an EPD file whose
//                             count is at most MAX (default 10^8), each also
//                             with colours exchanged; exits 1 on a mismatch
#include <sys/time.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "board/attacks.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "board/setup.h"
#include "board/state.h"
#include "board/tables.h"
#include "search/history.h"

namespace {

double seconds_now() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

void set_up(const std::string& fen) {
    parse_fen(fen.c_str());
    compute_attack_info();
}

int usage() {
    std::fprintf(stderr, "usage: perft FEN DEPTH | perft divide FEN DEPTH | perft epd FILE [MAX]\n");
    return 2;
}

std::string flip_fen(const std::string& fen) {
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
    return placement + " " + (fields[1] == "w" ? "b" : "w") + " " + castling + " " + ep + " 0 1";
}

int run_epd(const char* file, uint64_t max_leaves) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file);
        return 2;
    }
    std::string line;
    uint64_t total = 0;
    int failures = 0;
    const double start = seconds_now();
    while (std::getline(in, line)) {
        const size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        const std::string fen = line.substr(0, semi);
        for (size_t at = line.find(";D", semi); at != std::string::npos; at = line.find(";D", at + 1)) {
            const int depth = std::atoi(line.c_str() + at + 2);
            const uint64_t expected = std::strtoull(line.c_str() + line.find(' ', at) + 1, nullptr, 10);
            if (expected > max_leaves) continue;
            for (const std::string& f : {fen, flip_fen(fen)}) {
                set_up(f);
                const uint64_t got = perft(depth);
                total += got;
                if (got != expected) {
                    ++failures;
                    std::printf("MISMATCH %s depth %d: %" PRIu64 " expected %" PRIu64 "\n", f.c_str(), depth, got,
                                expected);
                }
            }
        }
    }
    const double elapsed = seconds_now() - start;
    std::printf("%d mismatches, %" PRIu64 " leaves in %.2f s, %.0f leaves/s\n", failures, total, elapsed,
                elapsed > 0 ? double(total) / elapsed : 0.0);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    history_reset();
    init_capture_order();
    init_bitboard_tables();
    if (argc >= 3 && std::strcmp(argv[1], "epd") == 0)
        return run_epd(argv[2], argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : 100000000ULL);
    const bool divide = argc == 4 && std::strcmp(argv[1], "divide") == 0;
    if (argc != 3 && !divide) return usage();
    const char* fen = argv[divide ? 2 : 1];
    const int depth = std::atoi(argv[divide ? 3 : 2]);
    set_up(fen);

    const double start = seconds_now();
    uint64_t leaves = 0;
    if (divide && depth > 0) {
        MoveListEntry list[MOVE_LIST_SIZE];
        gen_all_moves(list, list + MOVE_LIST_SIZE);
        for (const MoveListEntry* e = list; *e; ++e) {
            const Move m = Move(*e & ENTRY_MOVE_MASK);
            if (!make_if_legal(m)) continue;
            const uint64_t below = perft(depth - 1);
            unmake_last_move(m);
            char text[8];
            std::printf("%s: %" PRIu64 "\n", move_to_text(m, text), below);
            leaves += below;
        }
    } else {
        leaves = perft(depth);
    }
    const double elapsed = seconds_now() - start;
    std::printf("perft %d: %" PRIu64 " leaves in %.3f s, %.0f leaves/s\n", depth, leaves, elapsed,
                elapsed > 0 ? double(leaves) / elapsed : 0.0);
    return 0;
}

// Reading perft reference files and flipping FEN texts; shared by the perft
// program and the tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// A move text of the colour-flipped position: ranks mirrored, files and
// any promotion letter kept.
inline std::string flip_move_text(std::string t) {
    if (t.size() >= 4) {
        t[1] = char('1' + '8' - t[1]);
        t[3] = char('1' + '8' - t[3]);
    }
    return t;
}

// The same for a list of move texts separated by blanks.
inline std::string flip_move_list(const std::string& moves) {
    std::string out, token;
    for (size_t i = 0; i <= moves.size(); ++i) {
        if (i == moves.size() || moves[i] == ' ') {
            if (!token.empty()) out += (out.empty() ? "" : " ") + flip_move_text(token);
            token.clear();
        } else {
            token += moves[i];
        }
    }
    return out;
}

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
    std::string ep = fields[3].empty() ? "-" : fields[3];
    if (ep.size() == 2) ep[1] = char('1' + ('8' - ep[1]));
    return placement + " " + (fields[1] == "w" ? "b" : "w") + " " + castling + " " + ep + " " +
           (fields[4].empty() ? "0" : fields[4]) + " " + (fields[5].empty() ? "1" : fields[5]);
}

// Calls visit(fen, depth, count) for every ";Dn count" of an EPD file whose
// count is at most max_count. Returns the number of positions with counts
// in the file: 0 when it cannot be read or holds none.
template <typename Visit>
size_t for_each_perft_count(const std::string& file, uint64_t max_count, Visit visit) {
    std::ifstream in(file);
    size_t positions = 0;
    std::string line;
    while (std::getline(in, line)) {
        const size_t semi = line.find(';');
        if (semi == std::string::npos || line.find(";D", semi) == std::string::npos) continue;
        ++positions;
        const std::string fen = line.substr(0, semi);
        for (size_t at = line.find(";D", semi); at != std::string::npos; at = line.find(";D", at + 1)) {
            const int depth = std::atoi(line.c_str() + at + 2);
            const uint64_t expected = std::strtoull(line.c_str() + line.find(' ', at) + 1, nullptr, 10);
            if (expected <= max_count) visit(fen, depth, expected);
        }
    }
    return positions;
}

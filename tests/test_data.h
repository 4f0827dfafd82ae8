// The reference data of the tests, kept in tests/data: perft positions with
// their counts and opening positions for games. A test that reads a file
// fails, naming the file, when the file is missing or holds no position, so
// that no test passes by checking nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tools/epd.h"

// The path of a file of tests/data, found from this header's own place so
// that the tests run from any directory.
inline std::string test_data(const std::string& name) {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/data/" + name;
}

// The FEN part (up to the first ';', trailing blanks dropped) of each
// non-empty line of a file of tests/data, at most limit of them.
inline std::vector<std::string> test_fens(const std::string& name, size_t limit = size_t(-1)) {
    const std::string path = test_data(name);
    std::ifstream in(path);
    std::vector<std::string> fens;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find(';'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) fens.push_back(line);
    }
    if (fens.empty()) ADD_FAILURE() << path << ": missing or holds no position";
    if (fens.size() > limit) fens.resize(limit);
    return fens;
}

// Calls visit(fen, depth, count) for every perft count of a file of
// tests/data that is at most max_count.
template <typename Visit>
void for_each_test_perft_count(const std::string& name, uint64_t max_count, Visit visit) {
    const std::string path = test_data(name);
    if (for_each_perft_count(path, max_count, visit) == 0)
        ADD_FAILURE() << path << ": missing or holds no position with perft counts";
}

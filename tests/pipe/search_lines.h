// What a host reads from a search: the exact shapes of the search's lines,
// the parts of the variation and "bestmove" lines, and their legality
// checked against the independent legal-move generator.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/legal_oracle.h"
#include "tests/pipe/harness.h"

namespace search_lines {

// Fields separated by single blanks: two blanks in a row give an empty
// field, so the exact spacing of a line is checked too.
inline std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ' ') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

inline bool is_number(const std::string& s, bool sign = false) {
    size_t i = sign && !s.empty() && s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

inline bool is_move(const std::string& s) {
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (s.size() != 4 && s.size() != 5) return false;
    if (!file(s[0]) || !rank(s[1]) || !file(s[2]) || !rank(s[3])) return false;
    return s.size() == 4 || std::string("nbrq").find(s[4]) != std::string::npos;
}

// "info depth %d"
inline bool is_depth_line(const std::string& line) {
    const std::vector<std::string> f = fields(line);
    return f.size() == 3 && f[0] == "info" && f[1] == "depth" && is_number(f[2]);
}

// "info currmove %s currmovenumber %d"
inline bool is_currmove_line(const std::string& line) {
    const std::vector<std::string> f = fields(line);
    return f.size() == 5 && f[0] == "info" && f[1] == "currmove" && is_move(f[2]) && f[3] == "currmovenumber" &&
           is_number(f[4]) && f[4] != "0";
}

// "info time %d nodes %d nps %d cpuload %d"
inline bool is_time_line(const std::string& line) {
    const std::vector<std::string> f = fields(line);
    return f.size() == 9 && f[0] == "info" && f[1] == "time" && is_number(f[2]) && f[3] == "nodes" &&
           is_number(f[4]) && f[5] == "nps" && is_number(f[6]) && f[7] == "cpuload" && is_number(f[8]);
}

inline std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct PvLine {
    int depth = -1;
    int seldepth = -1;
    std::string score;  // "cp 12" or "mate -3"
    std::string bound;
    std::vector<std::string> pv;  // empty for "NULL"
};

// "info depth %d seldepth %d score %s %s time %d nodes %d nps %d pv %s"
// with an optional " cpuload %d" at the end.
inline bool parse_pv(const std::string& line, PvLine& out) {
    std::vector<std::string> f = fields(line);
    if (f.size() < 17 || f[0] != "info" || f[1] != "depth" || !is_number(f[2]) || f[3] != "seldepth" ||
        !is_number(f[4]) || f[5] != "score" || (f[6] != "cp" && f[6] != "mate") || !is_number(f[7], true) ||
        (f[8] != "" && f[8] != "upperbound" && f[8] != "lowerbound") || f[9] != "time" || !is_number(f[10]) ||
        f[11] != "nodes" || !is_number(f[12]) || f[13] != "nps" || !is_number(f[14]) || f[15] != "pv")
        return false;
    if (f.size() >= 19 && f[f.size() - 2] == "cpuload") {
        if (!is_number(f.back())) return false;
        f.resize(f.size() - 2);
    }
    std::vector<std::string> pv(f.begin() + 16, f.end());
    if (pv.size() == 1 && pv[0] == "NULL") {
        pv.clear();
    } else {
        for (const std::string& m : pv)
            if (!is_move(m)) return false;
    }
    out.depth = std::stoi(f[2]);
    out.seldepth = std::stoi(f[4]);
    out.score = f[6] + " " + f[7];
    out.bound = f[8];
    out.pv = pv;
    return true;
}

// "bestmove NULL" or "bestmove %s ponder %s" (the ponder move may be NULL).
inline bool parse_bestmove(const std::string& line, std::string& best, std::string& ponder) {
    const std::vector<std::string> f = fields(line);
    best.clear();
    ponder.clear();
    if (f.size() == 2 && f[0] == "bestmove" && f[1] == "NULL") return true;
    if (f.size() != 4 || f[0] != "bestmove" || !is_move(f[1]) || f[2] != "ponder") return false;
    if (f[3] != "NULL" && !is_move(f[3])) return false;
    best = f[1];
    if (f[3] != "NULL") ponder = f[3];
    return true;
}

// The lines of one search, from after its "go" up to its "bestmove".
struct SearchOutput {
    std::vector<std::string> lines;
    std::string best;    // "" for NULL
    std::string ponder;  // "" for NULL
    PvLine final_line;
    long long ms = 0;  // from the "go" to the "bestmove" line
};

inline long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads lines for ms milliseconds into out; false as soon as one of them is
// a "bestmove" line.
inline bool no_bestmove_within(EngineProcess& engine, int ms, SearchOutput& out) {
    const long long end = now_ms() + ms;
    std::string line;
    for (long long left; (left = end - now_ms()) > 0;) {
        if (!engine.read_line(line, int(left))) break;
        out.lines.push_back(line);
        if (line.rfind("bestmove", 0) == 0) return false;
    }
    return true;
}

// Reads on up to the "bestmove" line and checks the shape of every line of
// the search: each is one of the search's formats (or an answer to
// "isready"), the last before "bestmove" is the final variation line without
// a bound word, and "bestmove" and "ponder" are the first two moves of that
// line.
inline void finish_search(EngineProcess& engine, SearchOutput& out, long long started_ms,
                          int timeout_ms = 10000) {
    std::string line;
    while (out.lines.empty() || out.lines.back().rfind("bestmove", 0) != 0) {
        if (!engine.read_line(line, timeout_ms)) break;
        out.lines.push_back(line);
    }
    out.ms = now_ms() - started_ms;
    if (out.lines.empty() || out.lines.back().rfind("bestmove", 0) != 0) {
        ADD_FAILURE() << "no bestmove line; " << out.lines.size() << " lines";
        return;
    }
    for (size_t i = 0; i + 1 < out.lines.size(); ++i) {
        const std::string& l = out.lines[i];
        PvLine ignored;
        EXPECT_TRUE(parse_pv(l, ignored) || is_depth_line(l) || is_currmove_line(l) || is_time_line(l) ||
                    l == "readyok")
            << "unexpected line: " << l;
    }
    const std::string& last = out.lines.back();
    EXPECT_TRUE(parse_bestmove(last, out.best, out.ponder)) << last;
    ASSERT_TRUE(out.lines.size() >= 2 && parse_pv(out.lines[out.lines.size() - 2], out.final_line))
        << "no final variation line before " << last;
    const std::string& final_text = out.lines[out.lines.size() - 2];
    EXPECT_EQ(out.final_line.bound, "") << final_text;
    const std::vector<std::string>& pv = out.final_line.pv;
    EXPECT_EQ(out.best, pv.empty() ? "" : pv[0]) << final_text << " / " << last;
    EXPECT_EQ(out.ponder, pv.size() < 2 ? "" : pv[1]) << final_text << " / " << last;
}

// Sends the "go" line and reads the search it starts.
inline SearchOutput go(EngineProcess& engine, const std::string& go_line, int timeout_ms = 10000) {
    SearchOutput out;
    const long long started = now_ms();
    engine.send(go_line);
    finish_search(engine, out, started, timeout_ms);
    return out;
}

// Every move of every variation line, and so "bestmove" and "ponder", is
// legal in turn from the root.
inline void expect_legal_lines(const legal_oracle::Mailbox& root, const SearchOutput& out,
                               const std::string& where) {
    for (const std::string& line : out.lines) {
        PvLine pv;
        if (!parse_pv(line, pv)) continue;
        legal_oracle::Mailbox b = root;
        for (const std::string& m : pv.pv) {
            ASSERT_TRUE(legal_oracle::is_legal(b, m)) << where << ": " << m << " in " << line;
            b = legal_oracle::after(b, m);
        }
    }
    if (!out.best.empty()) {
        ASSERT_TRUE(legal_oracle::is_legal(root, out.best)) << where << ": bestmove " << out.best;
        if (!out.ponder.empty()) {
            EXPECT_TRUE(legal_oracle::is_legal(legal_oracle::after(root, out.best), out.ponder))
                << where << ": ponder " << out.ponder;
        }
    }
}

// The board of a "position fen F moves ..." command given as FEN and moves.
inline legal_oracle::Mailbox board_after(const std::string& fen, const std::vector<std::string>& moves = {}) {
    legal_oracle::Mailbox b = legal_oracle::from_fen(fen);
    for (const std::string& m : moves) b = legal_oracle::after(b, m);
    return b;
}

inline const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace search_lines

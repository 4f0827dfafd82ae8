// What a host reads from a search: the exact shapes of the search's lines,
// the parts of the variation and "bestmove" lines, and their legality
// checked against the independent legal-move generator.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/legal_oracle.h"
#include "tests/pipe/harness.h"

namespace search_lines {

inline const std::string MOVE = "[a-h][1-8][a-h][1-8][nbrq]?";

inline const std::regex& pv_line() {
    static const std::regex r("info depth (\\d+) seldepth (\\d+) score (cp|mate) (-?\\d+) "
                              "(upperbound|lowerbound|) time (\\d+) nodes (\\d+) nps (\\d+) pv "
                              "(NULL|" + MOVE + "(?: " + MOVE + ")*)( cpuload \\d+)?");
    return r;
}
inline const std::regex& depth_line() {
    static const std::regex r("info depth \\d+");
    return r;
}
inline const std::regex& currmove_line() {
    static const std::regex r("info currmove " + MOVE + " currmovenumber [1-9]\\d*");
    return r;
}
inline const std::regex& time_line() {
    static const std::regex r("info time \\d+ nodes \\d+ nps \\d+ cpuload \\d+");
    return r;
}
inline const std::regex& bestmove_line() {
    static const std::regex r("bestmove (NULL|(" + MOVE + ") ponder (NULL|" + MOVE + "))");
    return r;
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

inline bool parse_pv(const std::string& line, PvLine& out) {
    std::smatch m;
    if (!std::regex_match(line, m, pv_line())) return false;
    out.depth = std::stoi(m[1]);
    out.seldepth = std::stoi(m[2]);
    out.score = m[3].str() + " " + m[4].str();
    out.bound = m[5];
    out.pv = m[9] == "NULL" ? std::vector<std::string>{} : words(m[9]);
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
    std::vector<std::string> variation_lines;
    for (size_t i = 0; i + 1 < out.lines.size(); ++i) {
        const std::string& l = out.lines[i];
        PvLine ignored;
        EXPECT_TRUE(parse_pv(l, ignored) || std::regex_match(l, depth_line()) ||
                    std::regex_match(l, currmove_line()) || std::regex_match(l, time_line()) ||
                    l == "readyok")
            << "unexpected line: " << l;
        if (parse_pv(l, ignored)) variation_lines.push_back(l);
    }
    std::smatch bm;
    const std::string& last = out.lines.back();
    EXPECT_TRUE(std::regex_match(last, bm, bestmove_line())) << last;
    if (bm.size() > 3 && bm[1] != "NULL") {
        out.best = bm[2];
        out.ponder = bm[3] == "NULL" ? "" : bm[3].str();
    }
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

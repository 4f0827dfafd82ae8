// Helpers shared by the search tests: the start-up the search needs, a
// search run through the real search start with its output captured and its
// input from a pipe, and the board of the engine's position for the
// independent legal-move generator.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "board/movetext.h"
#include "board/setup.h"
#include "board/state.h"
#include "eval/king_shelter.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/piece_square.h"
#include "search/start.h"
#include "search/tt.h"
#include "tests/legal_oracle.h"
#include "uci/commands.h"
#include "uci/control.h"
#include "uci/go.h"
#include "uci/input.h"

namespace search_test {

// The tables that the evaluation and the search read, built once; a small
// fresh transposition table for every suite.
inline void prepare_engine() {
    static bool built = false;
    if (!built) {
        pawn_hash_alloc();
        init_king_shelter();
        init_material_table();
        init_piece_square_tables();
        init_kpk_bitbases();
        built = true;
    }
    tt_resize(4);
}

// Input from a pipe whose write end stays open, so the polls see no lines
// and no end of input unless a test writes them.
struct PipeInput {
    int fds[2] = {-1, -1};
    PipeInput() {
        EXPECT_EQ(pipe(fds), 0);
        input_reset(fds[0]);
    }
    ~PipeInput() {
        close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
    }
    void write_all(const std::string& s) {
        EXPECT_EQ(write(fds[1], s.data(), s.size()), ssize_t(s.size()));
    }
};

// A new game, options as after "uci" without its output, then a position
// command (the text after "position ").
inline void set_position(const std::string& text) {
    testing::internal::CaptureStdout();
    new_game();
    control.ponder_option = 0;
    control.move_on_ponderhit = PONDERHIT_SOMETIMES;
    uci_position(text.c_str());
    testing::internal::GetCapturedStdout();
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Parses the "go" line and runs the search start; returns its output lines.
inline std::vector<std::string> run_go(const std::string& go) {
    PipeInput input;
    parse_go(go.c_str());
    testing::internal::CaptureStdout();
    start_search();
    return split_lines(testing::internal::GetCapturedStdout());
}

// The engine's position as the oracle's board.
inline legal_oracle::Mailbox engine_board() {
    static const int kind_of_code[8] = {0, 1, 2, 6, 3, 3, 4, 5};
    legal_oracle::Mailbox b{};
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = position.board[s];
        b.sq[s] = c ? (c & 8 ? -kind_of_code[c & 7] : kind_of_code[c & 7]) : 0;
    }
    b.white = position.side_to_move;
    b.castling = current_ply->castling;
    b.ep = current_ply->ep_square;
    return b;
}

inline std::string text_of(Move m) {
    char buf[8];
    return move_to_text(m, buf);
}

}  // namespace search_test

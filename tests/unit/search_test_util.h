// Helpers shared by the search tests: the start-up the search needs, a
// search run through the real search start with its output captured and its
// input from a pipe, and the board of the engine's position for the
// independent legal-move generator.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/movetext.h"
#include "board/setup.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "eval/king_shelter.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/piece_square.h"
#include "search/start.h"
#include "search/tt.h"
#include "oracle_board.h"
#include "tests/legal_oracle.h"
#include "uci/commands.h"
#include "uci/control.h"
#include "uci/go.h"
#include "uci/input.h"
#include "tests/unit/pipe_input.h"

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

// The current position as the root of a search, the way the search start
// leaves it: in slot 1, every other record cleared, its key alone in the key
// list, evaluated.
inline void make_root() {
    if (current_ply != &ply_stack[1]) std::memcpy(&ply_stack[1], current_ply, sizeof(PlyState));
    std::memset(&ply_stack[0], 0, sizeof(PlyState));
    std::memset(&ply_stack[2], 0, sizeof(PlyState) * (PLY_STACK_SIZE - 2));
    current_ply = &ply_stack[1];
    repetition_keys[0] = current_ply->key;
    repetition_top = 0;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Parses the "go" line and runs the search start with the given input
// waiting; returns its output lines.
inline std::vector<std::string> run_go(const std::string& go, const std::string& waiting_input = "") {
    PipeInput input;
    if (!waiting_input.empty()) input.write_all(waiting_input);
    parse_go(go.c_str());
    testing::internal::CaptureStdout();
    start_search();
    return split_lines(testing::internal::GetCapturedStdout());
}

// The engine's position as the oracle's board.
inline legal_oracle::Mailbox engine_board() { return engine_mailbox(); }

// A move in coordinate text as the engine's move in the current position.
inline Move move_of(const std::string& text) {
    const int from = (text[0] - 'a') + 8 * (text[1] - '1'), to = (text[2] - 'a') + 8 * (text[3] - '1');
    Move m = complete_move_kind(make_move_bits(from, to));
    if (text.size() > 4) {
        const char p = text[4];
        m |= Move((p == 'n' ? MOVE_PROMOTE_KNIGHT : p == 'b' ? MOVE_PROMOTE_BISHOP : p == 'r' ? MOVE_PROMOTE_ROOK
                                                                                        : MOVE_PROMOTE_QUEEN)
                  << 12);
    }
    return m;
}

inline std::string text_of(Move m) {
    char buf[8];
    return move_to_text(m, buf);
}

}  // namespace search_test

// Helpers shared by the evaluation tests: FEN sources, random placements
// with varied material, and set-up on a chosen record slot.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "board/state.h"
#include "board_test_util.h"
#include "eval/evaluate.h"

namespace eval_test {

using board_test::Rng;

// The FENs of the reference data files.
inline std::vector<std::string> data_fens() {
    std::vector<std::string> fens = board_test::test_fens("perft.epd");
    for (const std::string& fen : board_test::test_fens("openings.epd")) fens.push_back(fen);
    return fens;
}

inline std::string placement_to_fen(const char board[64], const std::string& rest) {
    std::string fen;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const char c = board[8 * r + f];
            if (!c) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty), empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (r) fen += '/';
    }
    return fen + " " + rest;
}

// A random position with both kings apart. The material is drawn from a few
// families so that the table, the fallback, the single-minor and
// bishop-and-knight sets, pawn endings and bare pawns all occur; pawns
// stand on ranks 2-7 unless edge pawns (a bad FEN) are asked for. The clock
// and the castling field are random too.
inline std::string random_position(Rng& rng, bool edge_pawns = false) {
    char board[64];
    std::memset(board, 0, sizeof board);
    int wk = rng.below(64), bk;
    auto apart = [](int a, int b) {
        const int df = (a & 7) - (b & 7), dr = (a >> 3) - (b >> 3);
        return df * df > 1 || dr * dr > 1;
    };
    do bk = rng.below(64);
    while (!apart(wk, bk));
    board[wk] = 'K';
    board[bk] = 'k';
    auto place = [&](char piece, int count) {
        for (int i = 0, tries = 0; i < count && tries < 200; ++tries) {
            const int s = rng.below(64);
            const bool pawn = piece == 'P' || piece == 'p';
            if (board[s] || (pawn && !edge_pawns && (s < 8 || s >= 56))) continue;
            board[s] = piece;
            ++i;
        }
    };
    const bool white_side = rng.below(2);
    const char* own = white_side ? "PNBRQ" : "pnbrq";
    const char* other = white_side ? "pnbrq" : "PNBRQ";
    switch (rng.below(6)) {
        case 0:  // anything, sometimes beyond the table's counts
            for (const char* letters : {"PNBRQ", "pnbrq"})
                for (int k = 0; k < 5; ++k) place(letters[k], rng.below(k == 0 ? 9 : k == 4 ? 2 : 3));
            break;
        case 1:  // a single minor with pawns against pawns
            place(own[1 + rng.below(2)], 1);
            place(own[0], rng.below(4));
            place(other[0], rng.below(3));
            break;
        case 2:  // bishop and knight against a bare king
            place(own[1], 1);
            place(own[2], 1);
            break;
        case 3:  // pawns only
            place('P', rng.below(7));
            place('p', rng.below(7));
            break;
        case 4:  // rooks or queens and pawns
            place(own[3 + rng.below(2)], 1);
            place(other[3 + rng.below(2)], 1);
            place('P', rng.below(5));
            place('p', rng.below(5));
            break;
        default:  // more pieces than the table covers
            place(own[4], 2 + rng.below(2));
            place(own[1], rng.below(4));
            place('P', rng.below(9));
            place('p', rng.below(9));
            break;
    }
    static const char* const castling[] = {"-", "KQkq", "K", "q", "Kk", "Qq"};
    const int clock = rng.below(3) ? rng.below(40) : rng.below(256);
    return placement_to_fen(board, std::string(rng.below(2) ? "w " : "b ") + castling[rng.below(6)] + " - " +
                                       std::to_string(clock) + " 1");
}

// The current position as FEN text.
inline std::string position_fen() {
    static const char letters[] = ".PNKBBRQ.pnkbbrq";
    char board[64];
    for (int s = 0; s < 64; ++s) board[s] = position.board[s] ? letters[position.board[s]] : 0;
    const PlyState* st = current_ply;
    std::string castling;
    if (st->castling & CASTLE_WHITE_SHORT) castling += 'K';
    if (st->castling & CASTLE_WHITE_LONG) castling += 'Q';
    if (st->castling & CASTLE_BLACK_SHORT) castling += 'k';
    if (st->castling & CASTLE_BLACK_LONG) castling += 'q';
    if (castling.empty()) castling = "-";
    std::string ep = "-";
    if (st->ep_square) ep = std::string(1, char('a' + (st->ep_square & 7))) + char('1' + (st->ep_square >> 3));
    return placement_to_fen(board, std::string(position.side_to_move ? "w " : "b ") + castling + " " + ep + " " +
                                       std::to_string(st->halfmove_clock) + " 1");
}

// Sets up the FEN with a cold evaluation cache, so that the set-up's full
// evaluation is a complete one.
inline void set_up_cold(const std::string& fen) {
    eval_cache_clear();
    board_test::set_up(fen);
}

// The same for positions of legal play, which print nothing (and should
// not), without the cost of capturing the output.
inline void set_up_cold_legal(const std::string& fen) {
    eval_cache_clear();
    parse_fen(fen.c_str());
}

// Sets up the FEN in slot 0, then moves its record to slot 1 as the child
// of a parent record in slot 0 that the caller fills by hand; returns the
// parent.
inline PlyState* set_up_as_child(const std::string& fen) {
    set_up_cold(fen);
    ply_stack[1] = ply_stack[0];
    std::memset(&ply_stack[0], 0, sizeof(PlyState));
    current_ply = &ply_stack[1];
    eval_cache_clear();  // the set-up stored its evaluation
    return &ply_stack[0];
}

}  // namespace eval_test

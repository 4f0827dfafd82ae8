// The engine's position as a board of the independent legal-move generator.
#pragma once

#include "board/state.h"
#include "tests/legal_oracle.h"

inline legal_oracle::Mailbox engine_mailbox() {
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

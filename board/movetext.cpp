/*
 * Writes moves as coordinate text and replays a space-separated list of such moves on the global
 * position. For each token the attack information is computed, pseudo-legal moves are generated,
 * and the token is played only if it equals one of them. A match does not prove that the mover's
 * king is left unattacked, so that is tested after the move is made. Each token is matched in the
 * position left by the tokens before it.
 */
#include "board/movetext.h"

#include "board/attacks.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "board/state.h"

char* move_to_text(Move m, char* buf) {
    if (m == NULL_MOVE) {
        buf[0] = 'N', buf[1] = 'U', buf[2] = 'L', buf[3] = 'L', buf[4] = '\0';
        return buf;
    }
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    buf[0] = char('a' + file_of(from));
    buf[1] = char('1' + rank_of(from));
    buf[2] = char('a' + file_of(to));
    buf[3] = char('1' + rank_of(to));
    int n = 4;
    if (kind >= MOVE_PROMOTE_KNIGHT) buf[n++] = "0123nbrq"[kind];
    buf[n] = '\0';
    return buf;
}

Move complete_move_kind(Move m) {
    if (m == NULL_MOVE) return m;
    const int from = move_from(m), to = move_to(m);
    const PieceCode p = position.board[from];
    // A king step changes the square number by 1, 7, 8 or 9, so a difference of 2 can only be
    // castling: e1g1 is 6 - 4.
    if ((p & 7) == WHITE_KING && (to - from == 2 || to - from == -2)) m |= Move(MOVE_CASTLE << 12);
    // Square 0 stands for no en-passant square, so a move to a1 must not match it. The mask 7
    // drops the colour, so one test serves both sides.
    if (to != 0 && to == current_ply->ep_square && (p & 7) == WHITE_PAWN) m |= Move(MOVE_EN_PASSANT << 12);
    return m;
}

namespace {

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

int promotion_kind(char c) {
    switch (c) {
        case 'n': return MOVE_PROMOTE_KNIGHT;
        case 'b': return MOVE_PROMOTE_BISHOP;
        case 'r': return MOVE_PROMOTE_ROOK;
        case 'q': return MOVE_PROMOTE_QUEEN;
        default: return 0;
    }
}

// The move a token names, or 0 when its first four characters are not two
// squares (such a token matches nothing).
Move token_move(const char* token, size_t length) {
    if (length < 4 || !is_file(token[0]) || !is_rank(token[1]) || !is_file(token[2]) || !is_rank(token[3]))
        return NULL_MOVE;
    const int from = (token[0] - 'a') + 8 * (token[1] - '1');
    const int to = (token[2] - 'a') + 8 * (token[3] - '1');
    // e2e4 gives from 12 and to 28, so the bare move is 12 * 64 + 28 = 796.
    Move m = complete_move_kind(Move(from * 64 + to));
    if (length == 5) m |= Move(promotion_kind(token[4]) << 12);
    return m;
}

}  // namespace

void apply_move_list(const char* text) {
    // Without both kings nothing can be played.
    if (!position_is_playable()) return;
    const char* at = text;
    while (*at == ' ') ++at;
    MoveListEntry list[MOVE_LIST_SIZE];
    while (*at) {
        const char* token = at;
        while (*at && *at != ' ') ++at;
        const size_t length = size_t(at - token);
        while (*at == ' ') ++at;

        compute_attack_info();
        const PlyState* st = current_ply;
        const bool in_check = position.side_to_move
                                  ? (st->black_attacks & position.piece_bb[WHITE_KING]) != 0
                                  : (st->white_attacks & position.piece_bb[BLACK_KING]) != 0;
        MoveListEntry* const list_end = list + MOVE_LIST_SIZE;
        if (in_check) {
            gen_evasions(list, list_end);
        } else {
            // The quiet moves start on the 0 that ends the captures, so both form one list with a
            // single 0 at its end.
            MoveListEntry* end = gen_captures(list, list_end, position.occupied);
            gen_quiet_moves(end, list_end);
        }
        const Move m = token_move(token, length);
        if (m == NULL_MOVE) continue;
        for (const MoveListEntry* e = list; *e; ++e) {
            // The ordering key in the upper bits is masked off, but the kind stays in the
            // comparison, which is why token_move has to fill it in.
            if ((*e & ENTRY_MOVE_MASK) != m) continue;
            // A long game keeps only the records that can still repeat.
            if (current_ply - ply_stack >= GAME_RESERVE_MARK || repetition_top >= GAME_RESERVE_MARK)
                compact_game_records();
            make_move_no_poll(m);
            // A move that leaves the mover's own king attacked is no move of
            // the game: it is taken back and skipped like one that matches
            // nothing.
            compute_attack_info();
            const PlyState* child = current_ply;
            // The side to move has already changed here: white to move means black made m, so
            // black's king is the one tested.
            if (position.side_to_move ? child->black_king_checkers : child->white_king_checkers) unmake_last_move(m);
            break;
        }
    }
}

/*
 * Turns what a search leaves in control, the record stack and the PV table into text on stdout.
 * print_pv_info takes the selective depth, then replays the variation on the real board and takes
 * it back, and only then writes its line. The replay also stores the ponder move in control, where
 * print_bestmove picks it up for the closing line. Both printers flush at once, so a reader on a
 * pipe is not kept waiting.
 */
#include "search/output.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/make.h"
#include "board/movetext.h"
#include "board/pseudo_legal.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "search/tt.h"
#include "uci/control.h"

namespace {

// Scores beyond this are mates; the distance is printed in moves.
constexpr int32_t MATE_TEXT_BOUND = 28976;
// The replay stops once this many moves are made.
constexpr int REPLAY_MAX_MOVES = 250;
constexpr int REPLAY_KEYS = 256;
constexpr size_t VARIATION_TEXT_SIZE = 1536;
constexpr int64_t CPULOAD_AFTER = 200000;

// Appends the move's text and a blank, as far as the buffer holds.
void append_move(char* text, size_t& len, Move m) {
    char word[8];
    move_to_text(m, word);
    const int n = std::snprintf(text + len, VARIATION_TEXT_SIZE - len, "%s ", word);
    // snprintf returns the length it wanted, not what it wrote, so the sum is capped at 1535, the
    // slot of the terminator; later calls then add nothing.
    if (n > 0) len = std::min(VARIATION_TEXT_SIZE - 1, len + size_t(n));
}

bool replay_move_fits(Move m) {
    return position.side_to_move ? move_is_pseudo_legal_white(m) : move_is_pseudo_legal_black(m);
}

// Replays the variation from the best move through the PV table into text
// and sets the ponder move. Moves are made without the poll; every one is
// taken back before the function returns. A table move that would leave its
// own king attacked ends the variation in front of it.
void replay_variation(char* text, size_t& len) {
    PlyState* const root = current_ply;
    uint64_t keys[REPLAY_KEYS];
    int key_count = 0;
    keys[key_count++] = root->key;
    Move m = Move(control.best_move);
    int made = 0;
    for (;;) {
        // Read before the move hands over the turn: the king tested below is the mover's.
        const bool white_moved = position.side_to_move;
        make_move_no_poll(m);
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
        const Bitboard own_checkers =
            white_moved ? current_ply->white_king_checkers : current_ply->black_king_checkers;
        if (own_checkers) {
            unmake_last_move(m);
            break;
        }
        ++made;
        if (made > 1) append_move(text, len, m);
        if (made == 2) control.ponder_move = m;
        const uint64_t key = current_ply->key;
        bool repeats = false;
        for (int i = 0; i < key_count; ++i) repeats |= keys[i] == key;
        // A cycle in the table would otherwise run on to the move limit. The repeating move is
        // already in the text, and only positions from the root on count.
        if (repeats) break;
        keys[key_count++] = key;
        const PvEntry* entry = pv_find(key);
        if (!entry || entry->move == 0 || !replay_move_fits(entry->move)) break;
        // The root's key comes first, so 251 keys mean 250 moves made, within the 256 slots.
        if (key_count > REPLAY_MAX_MOVES) break;
        m = entry->move;
    }
    while (current_ply != root) unmake_last_move(current_ply->move);
}

}  // namespace

void format_score(int32_t score, char* out, size_t size) {
    // A mate score loses one point per ply: MATE_SCORE - 3 gives (1 + 3) / 2, "mate 2", and
    // -MATE_SCORE + 2 gives -2 / 2, "mate -1".
    if (score > MATE_TEXT_BOUND) std::snprintf(out, size, "mate %d", (MATE_SCORE + 1 - score) / 2);
    else if (score < -MATE_TEXT_BOUND) std::snprintf(out, size, "mate %d", (-MATE_SCORE - score) / 2);
    else std::snprintf(out, size, "cp %d", score);
}

int selective_depth() {
    int k = 0;
    while (k + 1 < PLY_STACK_SIZE && ply_stack[k + 1].key != 0) ++k;
    return k;
}

void print_pv_info(int64_t elapsed, int32_t alpha, int32_t score, int32_t beta) {
    const uint64_t n = total_nodes();
    // Taken before the replay, whose moves write records of their own and could raise the result.
    const int seldepth = selective_depth();
    const int64_t t = elapsed / 1000;
    // Nodes per whole millisecond, multiplied by 1000 when printed: 5000000 nodes in 2500 ms give
    // 2000, shown as 2000000. Below one millisecond it is 0.
    const uint64_t nps = t != 0 ? n / uint64_t(t) : 0;

    control.ponder_move = 0;
    char variation[VARIATION_TEXT_SIZE];
    size_t len = 0;
    variation[0] = '\0';
    append_move(variation, len, Move(control.best_move));
    if (control.best_move) replay_variation(variation, len);
    if (len > 0) variation[--len] = '\0';

    char score_text[64];
    format_score(score, score_text, sizeof score_text);
    const char* bound = score <= alpha ? "upperbound" : score >= beta ? "lowerbound" : "";

    char line[VARIATION_TEXT_SIZE + 256];
    int w = std::snprintf(line, sizeof line,
                          "info depth %d seldepth %d score %s %s time %" PRIu64 " nodes %" PRIu64
                          " nps %" PRIu64 " pv %s",
                          control.root_depth / 2, seldepth, score_text, bound, uint64_t(t), n,
                          nps * 1000, variation);
    if (w < 0) w = 0;
    size_t used = std::min(size_t(w), sizeof line - 1);
    // Added once per request, since the flag is cleared, and only after 0.2 seconds.
    if (control.cpuload_pending && elapsed > CPULOAD_AFTER) {
        const uint32_t load = cpuload_figure(uint64_t(cpu_clock_now()) - uint64_t(control.cpuload_mark),
                                             control.processors_online, elapsed);
        const int a = std::snprintf(line + used, sizeof line - used, " cpuload %" PRIu32, load);
        if (a > 0) used = std::min(sizeof line - 1, used + size_t(a));
        control.cpuload_pending = 0;
    }
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void print_bestmove() {
    char best[8], ponder[8];
    if (control.best_move) {
        std::printf("bestmove %s ponder %s\n", move_to_text(Move(control.best_move), best),
                    move_to_text(Move(control.ponder_move), ponder));
    } else {
        std::fputs("bestmove NULL\n", stdout);
    }
    std::fflush(stdout);
}

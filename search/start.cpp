#include "search/start.h"

#include <cstring>

#include "board/make.h"
#include "board/setup.h"
#include "board/state.h"
#include "search/output.h"
#include "search/root.h"
#include "search/tt.h"
#include "uci/commands.h"
#include "uci/control.h"
#include "uci/input.h"

namespace {

// Positions further back than this can never repeat within the search (the
// halfmove clock holds 8 bits), and the search line needs the rest of the
// key list.
constexpr int GAME_KEYS_KEPT = 256;
constexpr int ROOT_SLOT = 1;
constexpr int32_t NO_PREVIOUS_SCORE = -30000;
// The final line never carries a bound word.
constexpr int32_t FINAL_WINDOW = 32767;

// The game's keys, the current position's last. Without a clock for the side
// to move (analysis), a position of the game stays only when it occurs
// again later with the same side to move, so that a line returning to it
// still finds one earlier occurrence; the records then carry no moves.
void rebuild_repetition_list() {
    const int current = int(current_ply - ply_stack);
    const int first = current >= GAME_KEYS_KEPT ? current - (GAME_KEYS_KEPT - 1) : 0;
    for (int i = first; i <= current; ++i) repetition_keys[i - first] = ply_stack[i].key;
    repetition_top = current - first;
    if (!control.no_time_limit) return;
    for (int p = first; p < current; ++p) {
        bool occurs_again = false;
        for (int q = p + 2; q < current && !occurs_again; q += 2)
            occurs_again = ply_stack[q].key == ply_stack[p].key;
        if (!occurs_again) repetition_keys[p - first] = 0;
        ply_stack[p + 1].move = NULL_MOVE;
    }
}

// The root goes to slot 1; every other record is cleared, so the record
// above the deepest one reached holds no key.
void prepare_root_records() {
    PlyState* const root = &ply_stack[ROOT_SLOT];
    if (current_ply != root) std::memcpy(root, current_ply, sizeof(PlyState));
    std::memset(&ply_stack[0], 0, sizeof(PlyState));
    std::memset(&ply_stack[ROOT_SLOT + 1], 0, sizeof(PlyState) * (PLY_STACK_SIZE - ROOT_SLOT - 1));
    current_ply = root;
}

// Each record names the move that led to it (0 for a null move), and a
// halt never leaves a move half made.
void unwind_to_root() {
    while (current_ply != &ply_stack[ROOT_SLOT]) {
        const Move m = current_ply->move;
        if (m) unmake_last_move(m);
        else unmake_null_move();
    }
}

void run_driver() {
    // A position without both kings has nothing to search.
    if (!position_is_playable()) return;
    if (position.side_to_move) iterative_deepening_white();
    else iterative_deepening_black();
}

// A ponder search that ended by itself keeps its answer until the host
// decides: "ponderhit" or "stop" (or "ucinewgame") releases it, "isready" is
// answered and "quit" ends the engine as during the search. At the end of
// the input the answer is given and the engine then exits. Blocks in the
// line reader; never spins.
void hold_until_released() {
    control.searching = 1;
    try {
        while (control.pondering) {
            if (input_exhausted()) {
                control.input_closed = 1;
                break;
            }
            uci_step();
        }
    } catch (const SearchHalt&) {
    }
    control.searching = 0;
}

}  // namespace

void start_search() {
    control.first_go_after_new_game = 0;
    const int64_t now = clock_now();
    control.go_start_time = now;
    control.search_start_time = now;
    control.cpuload_mark = cpu_clock_now();
    repetition_top = -1;
    control.root_score = 0;
    control.root_depth = 0;
    control.ponder_move = 0;
    control.best_move = 0;
    reset_node_counters();
    rebuild_repetition_list();
    prepare_root_records();
    tt_next_generation();
    control.previous_score = NO_PREVIOUS_SCORE;
    control.easy_move = 0;
    control.ended_by_itself = 0;

    control.searching = 1;
    try {
        run_driver();
        control.ended_by_itself = 1;
    } catch (const SearchHalt&) {
    }
    control.searching = 0;
    control.last_search_depth = control.root_depth;
    unwind_to_root();

    // A halt before the first root move returned leaves no best move; a
    // legal move is still the answer whenever one exists.
    if (!control.best_move && position_is_playable()) control.best_move = first_legal_root_move();
    if (control.ended_by_itself && control.pondering) hold_until_released();

    print_pv_info(clock_now() - control.go_start_time, -FINAL_WINDOW, control.root_score, FINAL_WINDOW);
    print_bestmove();

    if (control.new_game_after_search) {
        control.new_game_after_search = 0;
        new_game();
    }
    if (control.input_closed) uci_quit();
}

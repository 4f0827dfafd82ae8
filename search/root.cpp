#include "search/root.h"

#include <algorithm>
#include <cstdio>

#include "board/make.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/pseudo_legal.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "search/frame.h"
#include "search/nodes.h"
#include "search/output.h"
#include "search/side_calls.h"
#include "search/tt.h"
#include "uci/control.h"

MoveListEntry root_move_list[ROOT_LIST_SIZE];

const int32_t root_order_value[16] = {0, 1, 3, 0, 3, 3, 5, 9, 0, 1, 3, 0, 3, 3, 5, 9};

namespace {

// Set once the root list is filtered and ordered for this search; before
// that a halt may have left the filter half done.
bool root_list_ready = false;

// The instant reply needs a previous search of at least this many
// half-plies; its exclusion search runs this much shallower.
constexpr int32_t INSTANT_MIN_DEPTH = 18;
constexpr int32_t INSTANT_DEPTH_MARGIN = 6;
constexpr int32_t INSTANT_SCORE_MARGIN = 50;
// Scores beyond this are mate scores: no instant reply, no aspiration.
constexpr int32_t DECISIVE_SCORE = 25000;

constexpr int32_t ASPIRATION_FROM_DEPTH = 14;
constexpr int32_t ASPIRATION_DELTA = 8;
constexpr uint32_t EASY_MOVE_MARGIN = 200u << 16;
constexpr int32_t SCORE_DROP = 25;

constexpr uint32_t CAPTURE_KEY_BASE = 0xff000000u;
constexpr uint32_t SCORE_KEY_OFFSET = 32768;

// Progress lines: "info depth" for these iterations under a long enough
// soft limit, "currmove" late in long searches.
constexpr int32_t DEPTH_LINE_FROM = 9;
constexpr int32_t DEPTH_LINE_TO = 70;
constexpr int64_t DEPTH_LINE_SOFT_LIMIT = 500000;
constexpr int32_t CURRMOVE_ABOVE_DEPTH = 18;
constexpr int64_t CURRMOVE_AFTER = 4000000;

template <Side S>
bool root_in_check() {
    const int king = S == WHITE ? position.white_king_square : position.black_king_square;
    const Bitboard enemy_attacks = S == WHITE ? current_ply->black_attacks : current_ply->white_attacks;
    return (enemy_attacks >> king) & 1;
}

template <Side S>
MoveListEntry* generate_root_moves(MoveListEntry* list, MoveListEntry* end, bool in_check) {
    if (in_check) return side_calls::gen_evasions<S>(list, end, ~Bitboard(0));
    return side_calls::gen_quiet_moves<S>(
        side_calls::gen_captures<S>(list, end, position.piece_bb[side_calls::enemy_pieces<S>()]), end);
}

// Makes the move, evaluates it in full and tells whether it leaves the own
// king safe; the position is back as it was on return. Only the legality
// filter's makes count and may poll.
template <Side S, bool Poll>
bool keeps_king_safe(Move m) {
    if constexpr (Poll) make_move<S>(m);
    else make_move_no_poll(m);
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    const bool legal = side_calls::own_checkers<S>(current_ply) == 0;
    unmake_move<S>(m);
    return legal;
}

// Keeps the moves that do not leave the own king attacked, as bare moves,
// in generated order. Its makes count and may poll.
template <Side S>
void filter_root_list() {
    int kept = 0;
    for (int i = 0; root_move_list[i]; ++i) {
        const Move m = Move(root_move_list[i] & ENTRY_MOVE_MASK);
        if (keeps_king_safe<S, true>(m)) root_move_list[kept++] = m;
    }
    root_move_list[kept] = 0;
}

int root_list_length() {
    int n = 0;
    while (root_move_list[n]) ++n;
    return n;
}

// Captures first by most valuable victim, then least valuable mover; a
// non-capturing hash move before all of them; the rest by move value.
void order_root_list(Move hash_move) {
    for (int i = 0; root_move_list[i]; ++i) {
        MoveListEntry& e = root_move_list[i];
        const Move m = Move(e & ENTRY_MOVE_MASK);
        const PieceCode victim = position.board[move_to(m)];
        if (victim) {
            const PieceCode mover = position.board[move_from(m)];
            e |= (uint32_t(root_order_value[victim]) << 20) - (uint32_t(root_order_value[mover]) << 16) +
                 CAPTURE_KEY_BASE;
        }
    }
    // No hash move must never match the closing 0 of the list.
    if (hash_move) {
        for (int i = 0; root_move_list[i]; ++i)
            if (root_move_list[i] == hash_move) root_move_list[i] |= HASH_MOVE_KEY;
    }
    sort_entries_descending(root_move_list, root_move_list + root_list_length());
}

// The two steps of a search's root list, the instant reply tested between
// them. The first evaluates the root record and generates the side's moves;
// it returns whether the side is in check.
template <Side S>
bool start_root_list_for() {
    root_list_ready = false;
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    const bool in_check = root_in_check<S>();
    generate_root_moves<S>(root_move_list, root_move_list + ROOT_LIST_SIZE, in_check);
    return in_check;
}

// The second keeps the legal moves and orders them, and returns how many
// there are.
template <Side S>
int finish_root_list_for(Move hash_move) {
    filter_root_list<S>();
    order_root_list(hash_move);
    root_list_ready = true;
    return root_list_length();
}

template <Side S>
bool instant_reply_possible_for(const RootProbe& p) {
    const int32_t last = control.last_search_depth;
    if (p.exact_depth < last - INSTANT_DEPTH_MARGIN) return false;
    if (p.hash_move != p.exact_move || p.exact_move == 0) return false;
    if (control.instant_move_allowed != 1 || last < INSTANT_MIN_DEPTH) return false;
    if (p.exact_value <= -DECISIVE_SCORE || p.exact_value >= DECISIVE_SCORE) return false;
    if (control.no_time_limit || control.pondering) return false;
    return side_calls::pseudo_legal<S>(p.exact_move) && keeps_king_safe<S, false>(p.exact_move);
}

// A new best root move is printed in analysis, and otherwise only when the
// move is likely to be given time enough for a host to read it.
bool prints_new_best(int32_t d) {
    constexpr int32_t FROM_DEPTH = 11, DEEP = 70, LATE_DEPTH = 19;
    constexpr int64_t LONG_SOFT = 500000, MEDIUM_SOFT = 50000, DEEP_SOFT = 30000000;
    if (control.no_time_limit) return true;
    if (d >= FROM_DEPTH && d <= DEEP)
        return control.soft_limit > LONG_SOFT || (d >= LATE_DEPTH && control.soft_limit > MEDIUM_SOFT);
    return d > DEEP && control.soft_limit > DEEP_SOFT;
}

template <Side S>
int32_t search_root(int32_t alpha, int32_t beta, int32_t d) {
    constexpr Side O = opposite(S);
    if (alpha < -MATE_SCORE) alpha = -MATE_SCORE;
    if (beta > MATE_SCORE) beta = MATE_SCORE;
    const int32_t alpha0 = alpha;

    if (d >= DEPTH_LINE_FROM && d <= DEPTH_LINE_TO && control.soft_limit > DEPTH_LINE_SOFT_LIMIT) {
        std::printf("info depth %d\n", d / 2);
        std::fflush(stdout);
    }
    for (int i = 0; root_move_list[i]; ++i) root_move_list[i] &= ENTRY_MOVE_MASK;

    int32_t best = NO_SCORE_YET;
    for (int i = 0; root_move_list[i]; ++i) {
        const Move m = Move(root_move_list[i] & ENTRY_MOVE_MASK);
        make_move<S>(m);
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, m);
        const bool gives_check = side_calls::enemy_checkers<S>(current_ply) != 0;
        const int32_t nd = d - 2 + (gives_check ? 1 : 0);

        if (d > CURRMOVE_ABOVE_DEPTH && clock_now() - control.go_start_time > CURRMOVE_AFTER) {
            char text[8];
            std::printf("info currmove %s currmovenumber %d\n", move_to_text(m, text), i + 1);
            std::fflush(stdout);
        }

        int32_t v;
        if (best == NO_SCORE_YET || d <= 2) {
            v = -search_pv<O>(-beta, -alpha, nd, gives_check);
        } else {
            // The null-window children are cut nodes, as an all node's are.
            v = -scout_child_shallow_checks<S, ScoutKind::ALL>(-alpha, nd, gives_check);
            if (v > alpha) {
                control.best_move_changed = 1;
                control.easy_move = 0;
                v = -search_pv<O>(-alpha - 1, -alpha, nd, gives_check);
                if (v > alpha) v = -search_pv<O>(-beta, -alpha, nd, gives_check);
            }
            if (v < alpha) v = alpha;
        }
        unmake_move<S>(m);

        const int32_t s = v > alpha ? v : alpha0;
        root_move_list[i] = m | (uint32_t(s + int32_t(SCORE_KEY_OFFSET)) << 16);

        if (v > best) {
            best = v;
            if (v > alpha) {
                control.best_move = m;
                control.root_score = v;
                control.root_depth = d;
                if (prints_new_best(d)) {
                    const int64_t elapsed = clock_now() - control.go_start_time;
                    print_pv_info(elapsed, alpha0, v >= beta ? beta : v, beta);
                }
                if (v < control.previous_score - SCORE_DROP) {
                    control.score_dropped = 1;
                    control.easy_move = 0;
                } else {
                    control.score_dropped = 0;
                }
            }
        }
        if (v > alpha) {
            alpha = v;
        } else if (i == 0) {
            control.score_dropped = 1;
            control.easy_move = 0;
        }
        if (v >= beta) break;
    }
    sort_entries_descending(root_move_list, root_move_list + root_list_length(),
                            [](MoveListEntry e) { return e >> 16; });
    control.root_depth = d;
    return best;
}

template <Side S>
void iterative_deepening() {
    const bool in_check = start_root_list_for<S>();

    const RootProbe probe = probe_root();
    if (instant_reply_possible_for<S>(probe)) {
        control.root_score = probe.exact_value;
        control.best_move = probe.exact_move;
        control.instant_move_allowed = 0;
        control.root_depth = probe.exact_depth;
        const int32_t value = probe.exact_value - INSTANT_SCORE_MARGIN;
        const int32_t depth = control.last_search_depth - INSTANT_DEPTH_MARGIN;
        const int32_t r = in_check ? search_exclude_in_check<S>(value, depth, probe.exact_move)
                                   : search_exclude<S>(value, depth, probe.exact_move);
        if (r < value) return;
    }
    control.instant_move_allowed = 1;

    if (finish_root_list_for<S>(probe.hash_move) == 0) {
        control.best_move = 0;
        control.root_depth = 0;
        control.root_score = in_check ? -MATE_SCORE : 0;
        return;
    }

    for (int32_t d = 2; d <= MAX_ITERATION_DEPTH; d += 2) {
        control.score_dropped = 0;
        control.best_move_changed = 0;
        if (d >= ASPIRATION_FROM_DEPTH && control.root_score >= -DECISIVE_SCORE &&
            control.root_score <= DECISIVE_SCORE) {
            int32_t delta = ASPIRATION_DELTA;
            int32_t alpha = control.root_score - ASPIRATION_DELTA;
            int32_t beta = control.root_score + ASPIRATION_DELTA;
            if (alpha < -DECISIVE_SCORE) alpha = -MATE_SCORE;
            if (beta > DECISIVE_SCORE) beta = MATE_SCORE;
            // A halt during the widening reports the moved bound as the
            // score, so the bound never leaves the score range: beyond it
            // the score text would turn a lost position into a won mate.
            for (;;) {
                const int32_t v = search_root<S>(alpha, beta, d);
                if (v <= alpha) {
                    alpha = std::max(alpha - delta, -MATE_SCORE);
                    control.root_score = alpha;
                } else if (v >= beta) {
                    beta = std::min(beta + delta, MATE_SCORE);
                    control.root_score = beta;
                } else {
                    break;
                }
                // No window brackets a value at the end of the range.
                if (v <= -MATE_SCORE || v >= MATE_SCORE) break;
                delta += delta / 2;
            }
        } else {
            search_root<S>(-MATE_SCORE, MATE_SCORE, d);
            if (d == 2) {
                control.easy_move = root_move_list[1] == 0 || root_move_list[0] - root_move_list[1] >= EASY_MOVE_MARGIN;
            }
        }
        control.previous_score = control.root_score;
        // The time check halts at once after the iteration at the depth
        // limit: that end is the search's own, not the host's.
        if (d / 2 == control.depth_limit) control.ended_by_itself = 1;
        check_time_and_input(d / 2);
    }
}

template <Side S>
Move first_generated_legal_move_for() {
    MoveListEntry list[ROOT_LIST_SIZE];
    generate_root_moves<S>(list, list + ROOT_LIST_SIZE, root_in_check<S>());
    for (const MoveListEntry* e = list; *e; ++e)
        if (keeps_king_safe<S, false>(Move(*e & ENTRY_MOVE_MASK))) return Move(*e & ENTRY_MOVE_MASK);
    return NULL_MOVE;
}

}  // namespace

RootProbe probe_root() {
    RootProbe p{0, 0, 0, 0};
    int hash_depth = 0;
    const uint64_t key = current_ply->key;
    const TTEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        const TTEntry& e = bucket[i];
        if (e.key_hi != tt_key_hi(key)) continue;
        if (e.flags & TT_EXACT) {
            p.exact_move = e.move;
            p.exact_depth = e.depth_lower;
            p.exact_value = e.value_upper;
        }
        if (e.move && e.depth_lower > hash_depth) {
            p.hash_move = e.move;
            hash_depth = e.depth_lower;
        }
    }
    return p;
}

bool instant_reply_possible(const RootProbe& probe) {
    return position.side_to_move ? instant_reply_possible_for<WHITE>(probe)
                                 : instant_reply_possible_for<BLACK>(probe);
}

bool start_root_list() {
    return position.side_to_move ? start_root_list_for<WHITE>() : start_root_list_for<BLACK>();
}

int finish_root_list(Move hash_move) {
    return position.side_to_move ? finish_root_list_for<WHITE>(hash_move) : finish_root_list_for<BLACK>(hash_move);
}

Move first_legal_root_move() {
    if (root_list_ready) return Move(root_move_list[0] & ENTRY_MOVE_MASK);
    return first_generated_legal_move();
}

Move first_generated_legal_move() {
    evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, NULL_MOVE);
    return position.side_to_move ? first_generated_legal_move_for<WHITE>() : first_generated_legal_move_for<BLACK>();
}

void iterative_deepening_white() { iterative_deepening<WHITE>(); }
void iterative_deepening_black() { iterative_deepening<BLACK>(); }
int32_t search_root_white(int32_t alpha, int32_t beta, int32_t depth) { return search_root<WHITE>(alpha, beta, depth); }
int32_t search_root_black(int32_t alpha, int32_t beta, int32_t depth) { return search_root<BLACK>(alpha, beta, depth); }

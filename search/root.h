// Iterative deepening and the root search: the root move list, the instant
// reply, the iterations with their aspiration windows, the root results and
// the flags that the time check reads.
#pragma once

#include <cstdint>

#include "board/types.h"

// The root list, the closing 0 included.
constexpr int ROOT_LIST_SIZE = 256;
// The deepest iteration, in half-plies.
constexpr int32_t MAX_ITERATION_DEPTH = 250;

// Moves in bits 0-14, ordering key (or the score key) in bits 16-31; ends
// with 0.
extern MoveListEntry root_move_list[ROOT_LIST_SIZE];
// Piece values by code for the first ordering of the root list.
extern const int32_t root_order_value[16];

// The driver for the side to move: leaves its answer in control.best_move,
// control.root_score and control.root_depth.
void iterative_deepening_white();
void iterative_deepening_black();

// One pass over the root list at depth half-plies with the window (alpha,
// beta); returns the best value (NO_SCORE_YET when no move returned one).
int32_t search_root_white(int32_t alpha, int32_t beta, int32_t depth);
int32_t search_root_black(int32_t alpha, int32_t beta, int32_t depth);

// What the transposition table holds for the root position.
struct RootProbe {
    Move hash_move;       // move of the deepest lower bound with a move
    Move exact_move;      // from the last exact entry of the bucket
    int32_t exact_depth;  // 0 without an exact entry
    int32_t exact_value;
};
RootProbe probe_root();

// Every condition of the instant reply but the exclusion search, for the
// side to move, with the root record evaluated: the stored exact move must
// also be legal, not merely fit the position.
bool instant_reply_possible(const RootProbe& probe);

// A search makes its root list in two steps and tests the instant reply
// between them. The first evaluates the root record and generates the moves
// of the side to move into root_move_list, not yet filtered for legality;
// it returns whether the side to move is in check.
bool start_root_list();
// The second keeps the legal moves, keys and sorts them; the hash move comes
// first unless it captures. Returns the number of moves. Its makes count and
// poll.
int finish_root_list(Move hash_move);

// The answer when a halt came before any root move returned a value: the
// first move of the root list, finishing the legality filter without polls
// when the halt interrupted it; 0 only when there is no legal move. Call it
// with current_ply at the root after the search has ended.
Move first_legal_root_move();
// The first legal move of a fresh root list in generated order, found
// without polls; 0 when there is none.
Move first_generated_legal_move();

// The two lines that carry a search's results: the principal-variation
// "info" line, rebuilt each time by replaying the PV table from the best
// move, and the closing "bestmove" line.
#pragma once

#include <cstddef>
#include <cstdint>

// Prints one variation line for the time since the "go" (microseconds),
// with a bound word when score lies outside (alpha, beta). Sets
// control.ponder_move from the replay. Expects current_ply at the root
// record and leaves it there.
void print_pv_info(int64_t elapsed, int32_t alpha, int32_t score, int32_t beta);

// "bestmove %s ponder %s", or "bestmove NULL" without a best move.
void print_bestmove();

// "cp N" or "mate N" (moves to mate, negative when mated) into out.
void format_score(int32_t score, char* out, size_t size);

// The greatest k such that records 1 to k all hold a key: the deepest ply
// this search reached, plus one. Never looks past the record stack.
int selective_depth();

// The margins of the shallow nodes, by node kind: the low-depth scouts and
// the quiescence searches, null-window and PV. A margin is how far the bound
// may lie from the evaluation (or from the stand pat) before a rule applies.
#pragma once

#include <cstdint>

// The evaluation window of a move made below a null-window shallow node:
// the bound less this to the bound plus this.
constexpr int32_t SHALLOW_EVAL_WINDOW = 150;

// ---- Low-depth scout, out of check ---------------------------------------

// So far below the bound that no sequence of moves is worth searching.
constexpr int32_t LOW_DEPTH_HOPELESS_MARGIN = 1125;
// So far above the bound that the opponent cannot come back in time.
constexpr int32_t low_depth_safe_margin(int32_t depth) { return 10 * depth + 70; }

// Further below the bound than this only captures and checks can reach it.
constexpr int32_t low_depth_captures_only_margin(int32_t depth) { return 8 * depth + 50; }
// From this far below the bound pawns are no capture target, and at depth 3
// or less, from further below, neither are the minors and then the rooks.
constexpr int32_t low_depth_no_pawn_targets_margin(int32_t depth) { return 32 * depth + 75; }
constexpr int32_t low_depth_no_minor_targets_margin(int32_t depth) { return 32 * depth + 400; }
constexpr int32_t low_depth_no_rook_targets_margin(int32_t depth) { return 32 * depth + 600; }
// What each target left out adds to the floor of the result, one on top of
// the other: pawns (only when the side attacks one), minors, rooks.
constexpr int32_t LOW_DEPTH_PAWNS_LEFT_OUT_RAISE = 125;
constexpr int32_t LOW_DEPTH_MINORS_LEFT_OUT_RAISE = 300;
constexpr int32_t LOW_DEPTH_ROOKS_LEFT_OUT_RAISE = 200;

// At depth 3 or less, further below the bound than this, the node turns to
// gain moves; a gain move must make up the gap and this much more.
constexpr int32_t low_depth_gain_margin(int32_t depth) { return 4 * depth; }
constexpr int32_t low_depth_gain_excess(int32_t depth) { return 4 * depth + 5; }

// A late quiet move is pruned when the evaluation plus this margin and its
// gain stays below the bound plus the slack (and 2 more for each move
// already counted).
constexpr int32_t low_depth_late_move_margin(int32_t depth) { return 2 * depth; }
constexpr int32_t LOW_DEPTH_LATE_SLACK = 40;
// A late move without check is taken back unsearched when the evaluation
// after it plus this margin stays below the bound plus the move count.
constexpr int32_t low_depth_futility_margin(int32_t depth) { return 2 * depth; }
// A quiet move that fails low lowers its history only while the evaluation
// lies less than this below the bound.
constexpr int32_t LOW_DEPTH_HISTORY_MARGIN = 50;

// ---- Quiescence, out of check (null-window and PV) -----------------------

// The stand pat: the evaluation plus this.
constexpr int32_t STAND_PAT_BONUS = 5;
// How far the bound lies above the stand pat before pawns, minors and then
// rooks are no capture target. Leaving the pawns out raises the floor of the
// result to the stand pat plus their margin (in the null-window search only
// when the side attacks a pawn).
constexpr int32_t QS_NO_PAWN_TARGETS_MARGIN = 160;
constexpr int32_t QS_NO_MINOR_TARGETS_MARGIN = 500;
constexpr int32_t QS_NO_ROOK_TARGETS_MARGIN = 800;

// Quiet checks are tried while the evaluation lies at most this far below
// the bound: the null-window search at quiescence depths 0 and -1 (292, 196),
// the PV search at 1 down to -2 (868, 484, 292, 196).
constexpr int32_t qs_checks_margin(int32_t qdepth) { return (12 << (qdepth + 4)) + 100; }
constexpr int32_t qs_pv_checks_margin(int32_t qdepth) { return (12 << (qdepth + 5)) + 100; }
// The PV search tries gain moves while alpha lies at most this far above
// the evaluation.
constexpr int32_t QS_PV_GAIN_MOVES_MARGIN = 150;

// ---- Quiescence in check (null-window and PV) ----------------------------

// How far the bound lies above the evaluation before only captures can
// reach it, then no capture of a pawn, then none of a minor. The floor of
// the result is the evaluation plus the last of the first two margins passed.
constexpr int32_t QS_EVASION_CAPTURES_ONLY_MARGIN = 10;
constexpr int32_t QS_EVASION_NO_PAWN_TARGETS_MARGIN = 210;
constexpr int32_t QS_EVASION_NO_MINOR_TARGETS_MARGIN = 710;
// The null-window search prunes a quiet evasion when the evaluation plus its
// gain stays below the bound plus this.
constexpr int32_t QS_QUIET_EVASION_SLACK = 25;

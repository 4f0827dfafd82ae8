// The depth-dependent margins and reduced depths of the deep scouts, as
// plain functions of their inputs. The shifted margins are only asked for
// below SHALLOW_DEPTH, where the shifts stay small.
#pragma once

#include <cstdint>

enum class ScoutKind { CUT, ALL, EXCLUDE };

// Depths below this are near enough to the horizon for margin pruning.
constexpr int32_t SHALLOW_DEPTH = 20;

// floor(log2(x)) for x >= 1.
constexpr int32_t floor_log2(uint32_t x) { return 31 - __builtin_clz(x); }

// The depth of the searches that test whether a hash move stands alone.
constexpr int32_t exclusion_depth(int32_t depth) { return depth - (depth / 2 < 12 ? depth / 2 : 12); }

// How far below the bound a node turns to captures only, and from how far
// pawn captures no longer count (depth < SHALLOW_DEPTH).
constexpr int32_t captures_only_margin(ScoutKind k, int32_t depth) {
    return 48 * depth - (k == ScoutKind::CUT ? 240 : 192);
}
constexpr int32_t no_pawn_targets_margin(int32_t depth) { return 48 * depth - 96; }

// What a late quiet move's gain must make up for (8 <= depth < SHALLOW_DEPTH).
constexpr int32_t late_move_margin(ScoutKind k, int32_t depth) {
    return (k == ScoutKind::CUT ? 1 : k == ScoutKind::ALL ? 5 : 6) << (depth - 6);
}
// The futility and exchange-pruning margin (8 <= depth < SHALLOW_DEPTH).
constexpr int32_t futility_margin(int32_t depth) { return 1 << (depth - 5); }

// The reduced depth of a late quiet move, count moves in: the cut node
// reduces only moves without extension, the all and exclusion nodes from
// the fourth move on.
constexpr int32_t cut_reduced_depth(int32_t depth, int32_t count) {
    return depth - floor_log2(uint32_t(count + 4)) - 6;
}
constexpr int32_t all_reduced_depth(int32_t depth, int32_t extension, int32_t count) {
    return depth + extension - floor_log2(uint32_t(count + 1)) - 2;
}

// The reduced depth of a quiet evasion after the first, in check at depth 7
// or more; rich: the position after the move has much material (phase 18
// or more).
constexpr int32_t in_check_reduced_depth(ScoutKind k, int32_t depth, int32_t count, bool rich) {
    const int32_t late = count < 2 ? count : 2;
    if (k != ScoutKind::CUT) return depth - 2 - late + (rich ? 1 : 0);
    return depth - 2 - late - (depth >= 9 ? floor_log2(uint32_t(depth - 7)) : 0) - (rich ? 0 : 1);
}

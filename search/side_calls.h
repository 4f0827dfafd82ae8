// The white/black board services as templates over the side to move, so a
// search body written once can call the twin of its side; the side constants
// are the board's side traits under the search's names.
#pragma once

#include "board/make.h"
#include "board/movegen.h"
#include "board/pseudo_legal.h"
#include "board/side_traits.h"
#include "board/state.h"
#include "board/types.h"
#include "board/exchange.h"

namespace side_calls {

template <Side S>
constexpr int enemy_pieces() { return SideTraits<S>::ENEMY; }
// The own and the enemy code of a white piece code.
template <Side S>
constexpr PieceCode own(PieceCode white_code) { return SideTraits<S>::own(white_code); }
template <Side S>
constexpr PieceCode enemy(PieceCode white_code) { return SideTraits<S>::enemy(white_code); }

// Checkers of the side's own king, and of the enemy king, in a record.
template <Side S>
inline Bitboard own_checkers(const PlyState* st) { return SideTraits<S>::own_checkers(st); }
template <Side S>
inline Bitboard enemy_checkers(const PlyState* st) { return SideTraits<S>::enemy_checkers(st); }

template <Side S>
inline MoveListEntry* gen_captures(MoveListEntry* list, MoveListEntry* end, Bitboard targets) {
    if constexpr (S == WHITE)
        return gen_captures_white(list, end, targets);
    else
        return gen_captures_black(list, end, targets);
}
template <Side S>
inline MoveListEntry* gen_quiet_moves(MoveListEntry* list, MoveListEntry* end) {
    if constexpr (S == WHITE)
        return gen_quiet_moves_white(list, end);
    else
        return gen_quiet_moves_black(list, end);
}
template <Side S>
inline MoveListEntry* gen_evasions(MoveListEntry* list, MoveListEntry* end, Bitboard targets) {
    if constexpr (S == WHITE)
        return gen_evasions_white(list, end, targets);
    else
        return gen_evasions_black(list, end, targets);
}
template <Side S>
inline MoveListEntry* gen_checks(MoveListEntry* list, MoveListEntry* end, Bitboard mask) {
    if constexpr (S == WHITE)
        return gen_checks_white(list, end, mask);
    else
        return gen_checks_black(list, end, mask);
}
template <Side S>
inline MoveListEntry* gen_gain_moves(MoveListEntry* list, MoveListEntry* end, int32_t threshold) {
    if constexpr (S == WHITE)
        return gen_gain_moves_white(list, end, threshold);
    else
        return gen_gain_moves_black(list, end, threshold);
}
template <Side S>
inline bool see_ok(Move m) {
    if constexpr (S == WHITE)
        return see_ok_white(m);
    else
        return see_ok_black(m);
}
template <Side S>
inline bool pseudo_legal(Move m) {
    if constexpr (S == WHITE)
        return move_is_pseudo_legal_white(m);
    else
        return move_is_pseudo_legal_black(m);
}

}  // namespace side_calls

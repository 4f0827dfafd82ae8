// The staged move picker: hands a node its moves one at a time, best first,
// generating each stage only when the node gets that far.
//
// Modes, chosen by the starting state, each with its stages in order. After
// each call the state names the stage of the entry just returned, so a node
// can tell what kind of move it holds. Each mode's states are one block of
// numbers in stage order and a picker's state only grows, so comparing two
// states compares stages.
//   PICK_ORDINARY, every move:
//     PICK_ORDINARY_HASH_STAGE          the hash move
//     PICK_GOOD_CAPTURE_STAGE           captures that do not lose material
//     PICK_KILLER1_STAGE                the first killer
//     PICK_KILLER2_STAGE                the second killer
//     PICK_QUIET_STAGE                  quiet moves by history
//     PICK_LOSING_CAPTURE_STAGE         losing captures
//   PICK_CAPTURES_ONLY:
//     PICK_CAPTURES_ONLY_HASH_STAGE     the hash move
//     PICK_CAPTURES_ONLY_CAPTURE_STAGE  captures onto targets
//     PICK_CAPTURES_ONLY_CHECK_STAGE    checks, except onto targets
//   PICK_PREPARED, its own one stage: the caller's list in moves, from index
//   PICK_GAIN:
//     PICK_GAIN_HASH_STAGE              the hash move
//     PICK_GAIN_CAPTURE_STAGE           captures
//     PICK_GAIN_CHECK_STAGE             quiet checks
//     PICK_GAIN_STAGE                   quiet moves whose gain reaches the
//                                       threshold
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/state.h"
#include "board/types.h"
#include "search/side_calls.h"

// The ordinary sequence, from its start to its last stage.
constexpr uint32_t PICK_ORDINARY = 0;
constexpr uint32_t PICK_ORDINARY_HASH_STAGE = 1;
constexpr uint32_t PICK_GOOD_CAPTURE_STAGE = 2;
constexpr uint32_t PICK_KILLER1_STAGE = 3;
constexpr uint32_t PICK_KILLER2_STAGE = 4;
// Entries returned in this state are the quiet moves of the ordinary sequence.
constexpr uint32_t PICK_QUIET_STAGE = 5;
constexpr uint32_t PICK_LOSING_CAPTURE_STAGE = 6;
// The captures-only sequence.
constexpr uint32_t PICK_CAPTURES_ONLY = 7;
constexpr uint32_t PICK_CAPTURES_ONLY_HASH_STAGE = 8;
constexpr uint32_t PICK_CAPTURES_ONLY_CAPTURE_STAGE = 9;
constexpr uint32_t PICK_CAPTURES_ONLY_CHECK_STAGE = 10;
// The prepared list: start and only stage at once.
constexpr uint32_t PICK_PREPARED = 11;
// The gain sequence.
constexpr uint32_t PICK_GAIN = 12;
constexpr uint32_t PICK_GAIN_HASH_STAGE = 13;
constexpr uint32_t PICK_GAIN_CAPTURE_STAGE = 14;
constexpr uint32_t PICK_GAIN_CHECK_STAGE = 15;
// Entries returned in this state are the gain moves of the gain mode.
constexpr uint32_t PICK_GAIN_STAGE = 16;

struct MovePicker {
    uint32_t state;
    int32_t gain_threshold;
    int32_t deferred_count;
    uint32_t hash_move;
    uint32_t index;
    Bitboard targets;
    MoveListEntry moves[MOVE_LIST_SIZE];
    // Room for every capture a list can hold, so setting captures aside never
    // runs out of room.
    MoveListEntry deferred[MOVE_LIST_SIZE];
};

// A picker in the starting state of its mode, with its hash move and the
// capture targets of the modes that use them.
inline void picker_start(MovePicker& p, uint32_t state, uint32_t hash_move, Bitboard targets) {
    p.state = state;
    p.gain_threshold = 0;
    p.deferred_count = 0;
    p.hash_move = hash_move;
    p.index = 0;
    p.targets = targets;
}

// True when the picker runs the ordinary sequence, the one that offers every
// move: a node that took all it offered and found none legal has none at all.
inline bool picker_ran_ordinary_sequence(const MovePicker& p) { return p.state <= PICK_LOSING_CAPTURE_STAGE; }

MoveListEntry next_move_white(MovePicker* picker);
MoveListEntry next_move_black(MovePicker* picker);

namespace picker_detail {

// The greatest remaining entry of moves from index on (0 when none is
// left). Entries passed on the way trade places with the one in hand; the
// list is never sorted in full.
inline MoveListEntry select_best(MovePicker* p) {
    MoveListEntry* m = p->moves;
    MoveListEntry hand = m[p->index];
    if (!hand) return 0;
    ++p->index;
    for (uint32_t j = p->index; m[j]; ++j) {
        if (m[j] > hand) {
            const MoveListEntry t = m[j];
            m[j] = hand;
            hand = t;
        }
    }
    return hand;
}

// Returns the entry at index and steps past it; the list's 0 stays put.
inline MoveListEntry take_next(MoveListEntry* list, uint32_t& index) {
    const MoveListEntry e = list[index];
    if (e) ++index;
    return e;
}

// The killers and the hash move are offered only when they fit the position.
template <Side S>
inline bool stored_move_fits(uint32_t m) {
    return m != 0 && side_calls::pseudo_legal<S>(Move(m));
}

template <Side S>
inline bool killer_fits(uint32_t k, uint32_t hash_move) {
    return k != hash_move && position.board[move_to(Move(k))] == EMPTY && stored_move_fits<S>(k);
}

// Quiet moves without the hash move and the killers, in descending order of
// the whole entry (a stable insertion sort).
inline void order_quiet_moves(MoveListEntry* list, MoveListEntry* last, uint32_t hash_move, uint32_t k1,
                              uint32_t k2) {
    MoveListEntry* kept = list;
    for (MoveListEntry* e = list; e < last; ++e) {
        const uint32_t m = *e & ENTRY_MOVE_MASK;
        if (m != hash_move && m != k1 && m != k2) *kept++ = *e;
    }
    sort_entries_descending(list, kept);
    *kept = 0;
}

}  // namespace picker_detail

template <Side S>
inline MoveListEntry next_move(MovePicker* p) {
    using namespace picker_detail;
    constexpr int ENEMY = side_calls::enemy_pieces<S>();
    MoveListEntry* const end = p->moves + MOVE_LIST_SIZE;
    MoveListEntry e;
    switch (p->state) {
    case PICK_ORDINARY:
        p->state = PICK_ORDINARY_HASH_STAGE;
        if (stored_move_fits<S>(p->hash_move)) return p->hash_move;
        [[fallthrough]];
    case PICK_ORDINARY_HASH_STAGE:
        p->state = PICK_GOOD_CAPTURE_STAGE;
        p->index = 0;
        side_calls::gen_captures<S>(p->moves, end, position.piece_bb[ENEMY]);
        [[fallthrough]];
    case PICK_GOOD_CAPTURE_STAGE: {
        while ((e = select_best(p)) != 0) {
            if ((e & ENTRY_MOVE_MASK) == p->hash_move) continue;
            if ((e & GOOD_CAPTURE_BITS) || side_calls::see_ok<S>(Move(e & ENTRY_MOVE_MASK))) return e;
            if (p->deferred_count < MOVE_LIST_SIZE - 1) p->deferred[p->deferred_count++] = e;
        }
        const uint32_t k1 = current_ply->killer1;
        if (k1) {
            p->state = PICK_KILLER1_STAGE;
            if (killer_fits<S>(k1, p->hash_move)) return k1;
        }
    }
        [[fallthrough]];
    case PICK_KILLER1_STAGE: {
        const uint32_t k2 = current_ply->killer2;
        if (k2) {
            p->state = PICK_KILLER2_STAGE;
            if (killer_fits<S>(k2, p->hash_move)) return k2;
        }
    }
        [[fallthrough]];
    case PICK_KILLER2_STAGE:
        p->state = PICK_QUIET_STAGE;
        p->index = 0;
        order_quiet_moves(p->moves, side_calls::gen_quiet_moves<S>(p->moves, end), p->hash_move,
                          current_ply->killer1, current_ply->killer2);
        [[fallthrough]];
    case PICK_QUIET_STAGE:
        if ((e = take_next(p->moves, p->index)) != 0) return e;
        p->state = PICK_LOSING_CAPTURE_STAGE;
        p->deferred[p->deferred_count] = 0;
        p->index = 0;
        [[fallthrough]];
    case PICK_LOSING_CAPTURE_STAGE:
        return take_next(p->deferred, p->index);

    case PICK_CAPTURES_ONLY:
        p->state = PICK_CAPTURES_ONLY_HASH_STAGE;
        if (stored_move_fits<S>(p->hash_move)) return p->hash_move;
        [[fallthrough]];
    case PICK_CAPTURES_ONLY_HASH_STAGE:
        p->state = PICK_CAPTURES_ONLY_CAPTURE_STAGE;
        p->index = 0;
        side_calls::gen_captures<S>(p->moves, end, p->targets);
        [[fallthrough]];
    case PICK_CAPTURES_ONLY_CAPTURE_STAGE:
        while ((e = select_best(p)) != 0)
            if ((e & ENTRY_MOVE_MASK) != p->hash_move) return e;
        p->index = 0;
        p->state = PICK_CAPTURES_ONLY_CHECK_STAGE;
        side_calls::gen_checks<S>(p->moves, end, p->targets);
        [[fallthrough]];
    case PICK_CAPTURES_ONLY_CHECK_STAGE:
    case PICK_PREPARED:
        return take_next(p->moves, p->index);

    case PICK_GAIN:
        p->state = PICK_GAIN_HASH_STAGE;
        if (stored_move_fits<S>(p->hash_move)) return p->hash_move;
        [[fallthrough]];
    case PICK_GAIN_HASH_STAGE:
        p->state = PICK_GAIN_CAPTURE_STAGE;
        p->index = 0;
        side_calls::gen_captures<S>(p->moves, end, position.piece_bb[ENEMY]);
        [[fallthrough]];
    case PICK_GAIN_CAPTURE_STAGE:
        while ((e = select_best(p)) != 0)
            if ((e & ENTRY_MOVE_MASK) != p->hash_move) return e;
        p->index = 0;
        p->state = PICK_GAIN_CHECK_STAGE;
        side_calls::gen_checks<S>(p->moves, end, position.piece_bb[ENEMY]);
        [[fallthrough]];
    case PICK_GAIN_CHECK_STAGE:
        if ((e = take_next(p->moves, p->index)) != 0) return e;
        p->index = 0;
        p->state = PICK_GAIN_STAGE;
        side_calls::gen_gain_moves<S>(p->moves, end, p->gain_threshold);
        [[fallthrough]];
    case PICK_GAIN_STAGE:
        return take_next(p->moves, p->index);

    default:
        return 0;
    }
}

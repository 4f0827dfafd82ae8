// Pieces shared by the generators: the bounded list writer and the side
// traits.
#pragma once

#include "board/side_traits.h"
#include "board/state.h"
#include "board/tables.h"
#include "board/types.h"

namespace board_detail {

// Writes entries up to the last slot of a list and no further: once the
// list is full every further entry lands on the last slot, which the end
// entry finally overwrites. In legal positions the lists never fill up.
struct ListWriter {
    MoveListEntry* at;
    MoveListEntry* last;
    ListWriter(MoveListEntry* list, MoveListEntry* list_end) : at(list), last(list_end - 1) {}
    void put(MoveListEntry e) {
        *at = e;
        at += at < last;
    }
    MoveListEntry* finish() {
        *at = 0;
        return at;
    }
};

template <Side S>
using SideInfo = SideTraits<S>;

inline MoveListEntry entry(int from, int to, int kind, uint32_t key) {
    return MoveListEntry(make_move_bits(from, to, kind)) | key;
}

}  // namespace board_detail

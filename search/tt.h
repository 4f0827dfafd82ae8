// The transposition table (bounds per position in buckets of four entries)
// and the PV table (exact results under the full key), with their five store
// rules. The stores are inline: every node search calls them.
#pragma once

#include <cstdint>

#include "board/state.h"

struct TTEntry {
    uint32_t key_hi;  // upper 32 bits of the position's key
    uint8_t flags;
    uint8_t age;          // generation of the last write (or cutoff)
    uint8_t depth_upper;  // half-plies; 0 = no upper bound
    uint8_t depth_lower;  // half-plies; 0 = no lower bound
    uint16_t move;        // 15-bit move stored with the lower bound
    int16_t value_lower;
    int16_t value_upper;
    uint16_t unused;
};
static_assert(sizeof(TTEntry) == 16, "four entries fill a 64-byte bucket");

struct PvEntry {
    uint64_t key;
    int32_t value;
    uint16_t move;
    uint8_t depth;
    uint8_t age;
};
static_assert(sizeof(PvEntry) == 16, "a PV entry is 16 bytes");

constexpr uint8_t TT_LOWER_VALID = 0x01;
constexpr uint8_t TT_UPPER_VALID = 0x02;
constexpr uint8_t TT_UPPER_FROM_CUT = 0x04;
constexpr uint8_t TT_LOWER_FROM_ALL = 0x08;
constexpr uint8_t TT_EXACT = 0x10;

constexpr int TT_BUCKET = 4;
constexpr uint64_t TT_ENTRIES_PER_MB = 65536;
constexpr int PV_TABLE_SIZE = 65536;
constexpr uint64_t PV_BUCKET_MASK = 0xfffc;
constexpr int TT_MAX_DEPTH = 255;
constexpr uint16_t TT_MOVE_MASK = 0x7fff;

extern TTEntry* tt_table;
extern uint64_t tt_entries;
extern uint64_t tt_mask;
extern uint8_t tt_generation;
extern bool tt_allocated;
extern PvEntry pv_table[PV_TABLE_SIZE];

// Entries of a table for the option value (largest power of two of
// megabytes not above it), computed in 64 bits; allocates nothing.
uint64_t tt_entries_for(int64_t megabytes);

// Builds an empty table of tt_entries_for(megabytes) entries. When the
// machine cannot give that much, tries half as much, down to 4 MB; when even
// that fails, the old table stays (emptied). Generation 0.
void tt_resize(int64_t megabytes);
// Empties both tables; generation 0.
void tt_clear();
// Offers the next stretch of the table as huge pages and touches it without
// changing an entry, so that the kernel hands the pages out now rather than
// during a search. Returns whether stretches are left; for the idle engine
// between commands.
bool tt_warm_step();
// Once per search.
inline void tt_next_generation() { tt_generation = uint8_t(tt_generation + 1); }

inline uint32_t tt_key_hi(uint64_t key) { return uint32_t(key >> 32); }
// The four entries of the key's bucket.
inline TTEntry* tt_bucket(uint64_t key) { return tt_table + size_t(key & tt_mask); }
// Starts loading the key's bucket, so that a probe soon after need not wait.
inline void tt_prefetch(uint64_t key) { __builtin_prefetch(tt_bucket(key)); }
inline PvEntry* pv_bucket(uint64_t key) { return pv_table + size_t(key & PV_BUCKET_MASK); }
// The first PV entry holding the full key, or null.
inline PvEntry* pv_find(uint64_t key) {
    PvEntry* b = pv_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i)
        if (b[i].key == key) return &b[i];
    return nullptr;
}

// Greater ranks are replaced first: older generations, then shallower depth.
inline int tt_replace_score(const TTEntry& e) {
    const int depth = e.depth_upper > e.depth_lower ? e.depth_upper : e.depth_lower;
    return 256 * uint8_t(e.age - tt_generation) + 256 - depth;
}
inline int tt_replace_score(const PvEntry& e) {
    return 256 * uint8_t(e.age - tt_generation) + 256 - e.depth;
}

namespace tt_detail {

// Depths beyond the 8-bit fields (deep extensions) are stored as the
// deepest value; none below 0 is ever meant.
inline uint8_t stored_depth(int depth) {
    return uint8_t(depth < 0 ? 0 : depth > TT_MAX_DEPTH ? TT_MAX_DEPTH : depth);
}

// The entry of greatest rank, the earliest of equals.
template <typename Entry>
inline Entry* victim(Entry* bucket) {
    Entry* best = bucket;
    int best_rank = tt_replace_score(*bucket);
    for (int i = 1; i < TT_BUCKET; ++i) {
        const int rank = tt_replace_score(bucket[i]);
        if (rank > best_rank) {
            best_rank = rank;
            best = &bucket[i];
        }
    }
    return best;
}

inline void write_upper(TTEntry* e, uint32_t hi, uint8_t flags, uint8_t depth, int value) {
    e->key_hi = hi;
    e->flags = flags;
    e->age = tt_generation;
    e->depth_upper = depth;
    e->depth_lower = 0;
    e->move = 0;
    e->value_lower = 0;
    e->value_upper = int16_t(value);
}

inline void write_lower(TTEntry* e, uint32_t hi, uint8_t flags, int move, uint8_t depth,
                        int value) {
    e->key_hi = hi;
    e->flags = flags;
    e->age = tt_generation;
    e->depth_upper = 0;
    e->depth_lower = depth;
    e->move = uint16_t(move & TT_MOVE_MASK);
    e->value_lower = int16_t(value);
    e->value_upper = 0;
}

// Upper bound: in place in the first matching entry that accepts it, else
// over the bucket's victim. FromCut is the cut node's flavour.
template <bool FromCut>
inline void store_upper(uint64_t key, int depth, int value) {
    const uint8_t d = stored_depth(depth);
    const uint32_t hi = tt_key_hi(key);
    TTEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        TTEntry* e = &bucket[i];
        if (e->key_hi != hi) continue;
        const bool accepts = FromCut ? (e->depth_upper == 0 || (e->flags & TT_UPPER_FROM_CUT))
                                     : !(e->flags & TT_EXACT);
        if (!accepts || d < e->depth_upper) continue;
        e->depth_upper = d;
        e->value_upper = int16_t(value);
        e->age = tt_generation;
        if (FromCut) {
            e->flags |= TT_UPPER_VALID | TT_UPPER_FROM_CUT;
        } else {
            e->flags = uint8_t((e->flags | TT_UPPER_VALID) & ~TT_UPPER_FROM_CUT);
        }
        return;
    }
    write_upper(victim(bucket), hi, FromCut ? TT_UPPER_VALID | TT_UPPER_FROM_CUT : TT_UPPER_VALID,
                d, value);
}

// Lower bound with its move; FromAll is the all node's flavour.
template <bool FromAll>
inline void store_lower(uint64_t key, int move, int depth, int value) {
    const uint8_t d = stored_depth(depth);
    const uint32_t hi = tt_key_hi(key);
    TTEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i) {
        TTEntry* e = &bucket[i];
        if (e->key_hi != hi) continue;
        const bool accepts = FromAll ? (e->depth_lower == 0 || (e->flags & TT_LOWER_FROM_ALL))
                                     : !(e->flags & TT_EXACT);
        if (!accepts || d < e->depth_lower) continue;
        e->depth_lower = d;
        e->move = uint16_t(move & TT_MOVE_MASK);
        e->value_lower = int16_t(value);
        e->age = tt_generation;
        if (FromAll) {
            e->flags |= TT_LOWER_VALID | TT_LOWER_FROM_ALL;
        } else {
            e->flags = uint8_t((e->flags | TT_LOWER_VALID) & ~TT_LOWER_FROM_ALL);
        }
        return;
    }
    write_lower(victim(bucket), hi, FromAll ? TT_LOWER_VALID | TT_LOWER_FROM_ALL : TT_LOWER_VALID,
                move, d, value);
}

}  // namespace tt_detail

// An upper bound from a null-window search that failed low.
inline void tt_store_upper(uint64_t key, int depth, int value) {
    tt_detail::store_upper<false>(key, depth, value);
}

// A lower bound and its move from a search that failed high or raised alpha.
inline void tt_store_lower(uint64_t key, int move, int depth, int value) {
    tt_detail::store_lower<false>(key, move, depth, value);
}

// An upper bound from a cut node that failed low (current position).
inline void tt_store_upper_cut(int depth, int value) {
    tt_detail::store_upper<true>(current_ply->key, depth, value);
}

// A lower bound and its move from an all node that failed high (current
// position).
inline void tt_store_lower_all(int move, int depth, int value) {
    tt_detail::store_lower<true>(current_ply->key, move, depth, value);
}

// The exact result of a PV node (current position), into the PV table and
// the transposition table.
inline void tt_store_exact(int move, int depth, int value) {
    const uint64_t key = current_ply->key;
    const uint8_t d = tt_detail::stored_depth(depth);
    const uint16_t m = uint16_t(move & TT_MOVE_MASK);

    PvEntry* pv = pv_find(key);
    if (!pv) {
        pv = tt_detail::victim(pv_bucket(key));
        pv->key = key;
    }
    pv->depth = d;
    pv->value = value;
    pv->move = m;
    pv->age = tt_generation;

    const uint32_t hi = tt_key_hi(key);
    TTEntry* bucket = tt_bucket(key);
    TTEntry* exact = nullptr;
    for (int i = 0; i < TT_BUCKET; ++i) {
        TTEntry* e = &bucket[i];
        if (e->key_hi != hi) continue;
        const uint8_t deepest = e->depth_upper > e->depth_lower ? e->depth_upper : e->depth_lower;
        if (deepest > d) continue;
        if (!exact) {
            exact = e;
        } else {
            // A shallower copy of the same position only takes room: wipe it
            // and rank it for early replacement.
            *e = TTEntry{};
            e->age = uint8_t(tt_generation ^ 0x80);
        }
    }
    if (!exact) exact = tt_detail::victim(bucket);
    exact->key_hi = hi;
    exact->flags = TT_EXACT;
    exact->age = tt_generation;
    exact->depth_upper = d;
    exact->depth_lower = d;
    exact->move = m;
    exact->value_lower = int16_t(value);
    exact->value_upper = int16_t(value);
}

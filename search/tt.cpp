#include "search/tt.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t MIN_MB = 4;
constexpr uint64_t MAX_ENTRIES = uint64_t(1) << 32;
constexpr uint64_t MIN_ENTRIES = uint64_t(MIN_MB) * TT_ENTRIES_PER_MB;
constexpr size_t BUCKET_BYTES = sizeof(TTEntry) * TT_BUCKET;

// One bucket that serves until the first table exists, so a store or probe
// never meets a missing table.
alignas(64) TTEntry fallback_bucket[TT_BUCKET];

void* tt_block = nullptr;  // what malloc gave; tt_table is its first aligned bucket

// A block for the entries with its buckets on 64-byte boundaries, or null
// when the machine (or the address space of the program) cannot hold it.
void* allocate_entries(uint64_t entries, TTEntry** table) {
    const uint64_t bytes = entries * sizeof(TTEntry) + BUCKET_BYTES;
    if (bytes > uint64_t(SIZE_MAX)) return nullptr;
    void* block = std::malloc(size_t(bytes));
    if (!block) return nullptr;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + BUCKET_BYTES - 1) &
                            ~uintptr_t(BUCKET_BYTES - 1);
    *table = reinterpret_cast<TTEntry*>(start);
    return block;
}

}  // namespace

TTEntry* tt_table = fallback_bucket;
uint64_t tt_entries = TT_BUCKET;
uint64_t tt_mask = 0;
uint8_t tt_generation;
bool tt_allocated;
PvEntry pv_table[PV_TABLE_SIZE];

uint64_t tt_entries_for(int64_t megabytes) {
    if (megabytes < MIN_MB) megabytes = MIN_MB;
    uint64_t mb = 1;
    while (mb * 2 <= uint64_t(megabytes)) mb *= 2;
    const uint64_t entries = mb * TT_ENTRIES_PER_MB;
    return entries < MAX_ENTRIES ? entries : MAX_ENTRIES;
}

void tt_resize(int64_t megabytes) {
    tt_generation = 0;
    // The old table is given up only once a new one exists, so that a
    // request the machine cannot meet leaves the engine its old table.
    for (uint64_t entries = tt_entries_for(megabytes); entries >= MIN_ENTRIES; entries /= 2) {
        TTEntry* table = nullptr;
        void* block = allocate_entries(entries, &table);
        if (!block) continue;
        std::free(tt_block);
        tt_block = block;
        tt_table = table;
        tt_entries = entries;
        tt_mask = entries - TT_BUCKET;
        tt_allocated = true;
        break;
    }
    tt_clear();
}

void tt_clear() {
    std::memset(static_cast<void*>(tt_table), 0, size_t(tt_entries) * sizeof(TTEntry));
    std::memset(static_cast<void*>(pv_table), 0, sizeof pv_table);
    tt_generation = 0;
}

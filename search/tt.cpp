#include "search/tt.h"

#include <sys/mman.h>

#include <cstring>

namespace {

constexpr int64_t MIN_MB = 4;
constexpr uint64_t MAX_ENTRIES = uint64_t(1) << 32;
constexpr uint64_t MIN_ENTRIES = uint64_t(MIN_MB) * TT_ENTRIES_PER_MB;

// One bucket that serves until the first table exists, so a store or probe
// never meets a missing table.
alignas(64) TTEntry fallback_bucket[TT_BUCKET];

// The table is mapped directly: its buckets start on a page boundary, and a
// table given up returns its address space at once, so that a smaller or a
// larger table can take its place.
TTEntry* map_entries(uint64_t entries) {
    const uint64_t bytes = entries * sizeof(TTEntry);
    if (bytes > uint64_t(SIZE_MAX)) return nullptr;  // beyond the i386 address space
    void* block =
        mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : static_cast<TTEntry*>(block);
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
    while (mb * 2 <= uint64_t(megabytes) && mb * TT_ENTRIES_PER_MB < MAX_ENTRIES) mb *= 2;
    return mb * TT_ENTRIES_PER_MB;
}

void tt_resize(int64_t megabytes) {
    tt_generation = 0;
    // The old table is given up only once a new one exists, so that a
    // request the machine cannot meet leaves the engine its old table.
    for (uint64_t entries = tt_entries_for(megabytes); entries >= MIN_ENTRIES; entries /= 2) {
        TTEntry* table = map_entries(entries);
        if (!table) continue;
        if (tt_allocated) munmap(tt_table, size_t(tt_entries * sizeof(TTEntry)));
        tt_table = table;
        tt_entries = entries;
        tt_mask = entries - TT_BUCKET;
        tt_allocated = true;
        break;
    }
    tt_clear();
}

void tt_clear() {
    // A mapped table is emptied by handing its pages back: the kernel gives
    // zeroed pages again at the first touch, so a table nothing has touched
    // (the one just mapped at start-up) costs nothing to empty, and a used
    // one is not written over twice. Should the kernel refuse, write zeros.
    const size_t bytes = size_t(tt_entries) * sizeof(TTEntry);
    if (!tt_allocated || madvise(static_cast<void*>(tt_table), bytes, MADV_DONTNEED) != 0)
        std::memset(static_cast<void*>(tt_table), 0, bytes);
    std::memset(static_cast<void*>(pv_table), 0, sizeof pv_table);
    tt_generation = 0;
}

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

// Tables are mapped on huge-page boundaries. The idle engine offers them to
// the kernel as huge pages a stretch at a time and touches each stretch:
// probes land all over the table, and with small pages nearly every one
// would first wait for a page-table walk. A huge page can cost milliseconds
// the first time it is touched, which a search must not wait for, so what
// the search touches before its stretch is reached stays in small pages. A
// table given up returns its address space at once, so that a smaller or a
// larger table can take its place.
constexpr size_t HUGE_PAGE = size_t(2) << 20;
constexpr size_t SMALL_PAGE = 4096;

TTEntry* map_entries(uint64_t entries) {
    const uint64_t bytes = entries * sizeof(TTEntry);
    if (bytes > uint64_t(SIZE_MAX) - HUGE_PAGE) return nullptr;  // beyond the i386 address space
    const size_t size = size_t(bytes);
    void* block = mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t aligned = (start + HUGE_PAGE - 1) & ~uintptr_t(HUGE_PAGE - 1);
    if (aligned > start) munmap(block, aligned - start);
    if (const size_t after = start + HUGE_PAGE - aligned) munmap(reinterpret_cast<void*>(aligned + size), after);
    return reinterpret_cast<TTEntry*>(aligned);
}

// Bytes from the table's start that have been offered as huge pages and
// touched; they stay with the table until it is replaced.
size_t warm_bytes;

size_t table_bytes() { return size_t(tt_entries) * sizeof(TTEntry); }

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
        if (tt_allocated) munmap(tt_table, table_bytes());
        tt_table = table;
        warm_bytes = 0;
        tt_entries = entries;
        tt_mask = entries - TT_BUCKET;
        tt_allocated = true;
        break;
    }
    tt_clear();
}

void tt_clear() {
    // The touched stretch is written over. The rest of a mapped table is
    // emptied by handing its pages back: the kernel gives zeroed pages again
    // at the first touch, so a table nothing has touched (the one just mapped
    // at start-up) costs nothing to empty. Should the kernel refuse, write
    // zeros.
    unsigned char* const table = reinterpret_cast<unsigned char*>(tt_table);
    const size_t bytes = table_bytes();
    std::memset(table, 0, warm_bytes);
    if (!tt_allocated || madvise(table + warm_bytes, bytes - warm_bytes, MADV_DONTNEED) != 0)
        std::memset(table + warm_bytes, 0, bytes - warm_bytes);
    std::memset(static_cast<void*>(pv_table), 0, sizeof pv_table);
    tt_generation = 0;
}

bool tt_warm_step() {
    const size_t bytes = table_bytes();
    if (!tt_allocated || warm_bytes >= bytes) return false;
    const size_t end = bytes - warm_bytes > HUGE_PAGE ? warm_bytes + HUGE_PAGE : bytes;
    // A kernel without huge pages keeps small ones. Reading and writing back
    // the same byte leaves every entry as it is.
    volatile unsigned char* const table = reinterpret_cast<volatile unsigned char*>(tt_table);
    madvise(const_cast<unsigned char*>(table + warm_bytes), end - warm_bytes, MADV_HUGEPAGE);
    for (size_t at = warm_bytes; at < end; at += SMALL_PAGE) table[at] = table[at];
    warm_bytes = end;
    return warm_bytes < bytes;
}

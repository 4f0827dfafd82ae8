// Table sizes: the entry counts of the option values, the "Hash" setting and
// what happens when the machine cannot give the memory asked for.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "board/state.h"
#include "search/tt.h"
#include "uci/commands.h"

namespace {

constexpr uint64_t KEY = 0x0123456789abcdefULL;

void store_something() {
    tt_generation = 3;
    tt_store_lower(KEY, 0x1234, 9, 77);
}

bool holds_something() {
    const TTEntry* b = tt_bucket(KEY);
    return b[0].key_hi == tt_key_hi(KEY) && b[0].depth_lower == 9 && b[0].value_lower == 77;
}

bool table_empty() {
    const TTEntry empty{};
    for (uint64_t i = 0; i < tt_entries; i += 4099)
        if (std::memcmp(&tt_table[i], &empty, sizeof empty) != 0) return false;
    return std::memcmp(tt_bucket(KEY), &empty, sizeof empty) == 0 && tt_generation == 0;
}

}  // namespace

TEST(TTSize, EntryCountsOfTheOptionValues) {
    struct Case {
        int64_t megabytes;
        uint64_t entries;
    };
    const Case cases[] = {
        {4, 1u << 18},   {5, 1u << 18},    {7, 1u << 18},    {8, 1u << 19},     {100, 1u << 22},
        {128, 1u << 23}, {4095, 1u << 27}, {4096, 1u << 28}, {16383, 1u << 29}, {16384, 1u << 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tt_entries_for(c.megabytes), c.entries) << c.megabytes;
        // Whole megabytes, in 64 bits in both programs.
        EXPECT_EQ(tt_entries_for(c.megabytes) * sizeof(TTEntry) % (1u << 20), 0u);
    }
    EXPECT_EQ(tt_entries_for(16384) * sizeof(TTEntry), uint64_t(1) << 34);
    // Never more than 2^32 entries, however large the request.
    EXPECT_EQ(tt_entries_for(65536), uint64_t(1) << 32);
    EXPECT_EQ(tt_entries_for(INT64_MAX), uint64_t(1) << 32);
    EXPECT_EQ(sizeof(TTEntry) * TT_BUCKET, 64u);
}

TEST(TTSize, HashOptionRebuildsOnlyForAcceptedValues) {
    tt_resize(4);
    ASSERT_TRUE(tt_allocated);
    EXPECT_EQ(tt_entries, 1u << 18);
    EXPECT_EQ(tt_mask, (1u << 18) - 4);
    store_something();
    const TTEntry* before = tt_table;
    for (const char* value : {"3", "16385", "-4", "0", "abc", "99999999999999999999999", ""}) {
        uci_setoption((std::string("setoption name Hash value ") + value).c_str());
        EXPECT_EQ(tt_table, before) << value;
        EXPECT_EQ(tt_entries, 1u << 18) << value;
        EXPECT_TRUE(holds_something()) << value;
        EXPECT_EQ(tt_generation, 3) << value;
    }

    uci_setoption("setoption name Hash value 4");  // the same size, rebuilt and emptied
    EXPECT_EQ(tt_entries, 1u << 18);
    EXPECT_TRUE(table_empty());

    store_something();
    current_ply->key = KEY;
    tt_store_exact(0x111, 5, 6);
    uci_setoption("setoption name Hash value 100");
    EXPECT_EQ(tt_entries, 1u << 22);  // 64 MB
    EXPECT_EQ(tt_mask, (1u << 22) - 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tt_table) % 64, 0u);
    EXPECT_TRUE(table_empty());
    EXPECT_EQ(pv_find(KEY), nullptr);
    tt_resize(4);
}

// A table written all over, as a long search leaves it, is empty again after
// a new game and after "Hash" is set again, in every part, whether the idle
// engine had touched none, some or all of its pages.
TEST(TTSize, UsedTableIsEmptiedEverywhere) {
    for (int warm_steps = 0; warm_steps <= 2; ++warm_steps) {
        for (int round = 0; round < 2; ++round) {
            tt_resize(4);
            for (int i = 0; i < warm_steps; ++i) tt_warm_step();
            std::memset(static_cast<void*>(tt_table), 0x5a, size_t(tt_entries) * sizeof(TTEntry));
            std::memset(static_cast<void*>(pv_table), 0x5a, sizeof pv_table);
            tt_generation = 9;
            if (round == 0) new_game();
            else uci_setoption("setoption name Hash value 4");
            EXPECT_TRUE(table_empty()) << warm_steps << round;
            const TTEntry empty{};
            EXPECT_EQ(std::memcmp(&tt_table[tt_entries - 1], &empty, sizeof empty), 0) << warm_steps << round;
            for (const PvEntry& e : pv_table) {
                ASSERT_EQ(e.key, 0u) << warm_steps << round;
                ASSERT_EQ(e.depth, 0) << warm_steps << round;
            }
        }
    }
}

// Touching the pages while idle changes no entry, goes over a 4 MB table in
// two stretches, and starts again for a new table but not after a new game.
TEST(TTSize, IdleTouchKeepsEveryEntry) {
    tt_resize(4);
    const size_t bytes = size_t(tt_entries) * sizeof(TTEntry);
    unsigned char* table = reinterpret_cast<unsigned char*>(tt_table);
    for (size_t i = 0; i < bytes; ++i) table[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    EXPECT_TRUE(tt_warm_step());
    EXPECT_FALSE(tt_warm_step());
    EXPECT_FALSE(tt_warm_step());
    for (size_t i = 0; i < bytes; ++i)
        ASSERT_EQ(table[i], static_cast<unsigned char>(i * 7 + (i >> 12))) << i;
    new_game();
    EXPECT_FALSE(tt_warm_step());
    tt_resize(4);
    EXPECT_TRUE(tt_warm_step());
    EXPECT_FALSE(tt_warm_step());
}

#if !defined(__SANITIZE_ADDRESS__)
namespace {

uint64_t address_space_in_use() {
    unsigned long pages = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
}

// Lets the process map only so much more memory while it lives.
struct AddressSpaceLimit {
    rlimit old{};
    explicit AddressSpaceLimit(uint64_t more) {
        getrlimit(RLIMIT_AS, &old);
        rlimit tight = old;
        tight.rlim_cur = rlim_t(address_space_in_use() + more);
        setrlimit(RLIMIT_AS, &tight);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old); }
};

}  // namespace

TEST(TTSize, SmallerTableWhenTheMachineCannotGiveTheSize) {
    tt_resize(4);
    {
        AddressSpaceLimit limit(40u << 20);
        tt_resize(128);  // 128 and 64 MB fail, 32 MB fits
    }
    EXPECT_EQ(tt_entries, 32u * TT_ENTRIES_PER_MB);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tt_table) % 64, 0u);
    EXPECT_TRUE(table_empty());
    tt_resize(4);
}

TEST(TTSize, OldTableStaysWhenNoSizeFits) {
    tt_resize(4);
    store_something();
    const TTEntry* before = tt_table;
    {
        AddressSpaceLimit limit(2u << 20);  // not even 4 MB more
        tt_resize(16384);
    }
    EXPECT_EQ(tt_table, before);
    EXPECT_EQ(tt_entries, 1u << 18);
    EXPECT_TRUE(table_empty());  // still rebuilt as far as it can be: emptied
    store_something();
    EXPECT_TRUE(holds_something());
}
#endif

// The five store rules against every kind of bucket they meet, asserting the
// whole bucket afterwards, and the PV table beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "board/state.h"
#include "search/tt.h"

namespace {

constexpr uint32_t K = 0x12345678;  // the position's upper key half
constexpr uint64_t KEY = (uint64_t(K) << 32) | 0x1a40;
// None of these upper halves equals K, so an entry carrying one can only be kept or replaced,
// never matched as the position under test.
constexpr uint32_t O1 = 0x01010101, O2 = 0x02020202, O3 = 0x03030303, O4 = 0x04040404;
constexpr uint16_t M = 0x1234;   // the move stored
constexpr uint16_t M0 = 0x0101;  // a move already in an entry
// Not zero on purpose of the ranks: a cleared entry has age 0, so at generation 5 it ranks 251 *
// 256 + 256 = 64512, far above the 256 that a current entry can reach at most, and is taken first.
constexpr uint8_t GEN = 5;

// The arguments follow a fixed order: upper half, flags, age, upper depth before lower depth,
// move, then lower value before upper value. Depths and values run in opposite orders, so take
// care when adding a row.
TTEntry E(uint32_t hi, uint8_t flags, uint8_t age, uint8_t du, uint8_t dl, uint16_t move,
          int16_t vl, int16_t vu) {
    TTEntry e{};
    e.key_hi = hi;
    e.flags = flags;
    e.age = age;
    e.depth_upper = du;
    e.depth_lower = dl;
    e.move = move;
    e.value_lower = vl;
    e.value_upper = vu;
    return e;
}

std::string show(const TTEntry& e) {
    std::ostringstream s;
    s << std::hex << "{" << e.key_hi << " flags " << int(e.flags) << std::dec << " age "
      << int(e.age) << " du " << int(e.depth_upper) << " dl " << int(e.depth_lower) << " move "
      << e.move << " vl " << e.value_lower << " vu " << e.value_upper << "}";
    return s.str();
}

// Holds a copy of the four entries that share a bucket, so a state can be passed by value and
// compared as a whole.
struct Bucket {
    TTEntry e[4];
};

// Overwrites all four entries, so nothing from an earlier store is left in the bucket and the
// cases need no clearing between them.
void put(const Bucket& b) { std::memcpy(static_cast<void*>(tt_bucket(KEY)), b.e, sizeof b.e); }

// Compares all 16 bytes of each entry, not just selected fields, so a store that alters a
// neighbour or leaves a stale bound behind fails here. The message prints both entries in readable
// form.
void expect_bucket(const Bucket& want, const std::string& what) {
    const TTEntry* got = tt_bucket(KEY);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&got[i], &want.e[i], sizeof(TTEntry)), 0)
            << what << ": entry " << i << " is " << show(got[i]) << ", want " << show(want.e[i]);
}

// The numeric order matters: RULE_NAMES and the after array of each state are indexed by these
// values, so a new rule must be added at the same place in all of them.
enum Rule { UPPER, LOWER, UPPER_CUT, LOWER_ALL, EXACT };
const char* const RULE_NAMES[] = {"upper", "lower", "upper_cut", "lower_all", "exact"};

// Depth 8; the move is given with bit 15 set, which is never stored.
void store(Rule rule) {
    // The cut, all and exact stores take no key argument and work on the current ply, so its key
    // has to be set before they are called.
    current_ply->key = KEY;
    const int move = M | 0x8000;
    switch (rule) {
        case UPPER: tt_store_upper(KEY, 8, -20); break;
        case LOWER: tt_store_lower(KEY, move, 8, 40); break;
        case UPPER_CUT: tt_store_upper_cut(8, -20); break;
        case LOWER_ALL: tt_store_lower_all(move, 8, 40); break;
        case EXACT: tt_store_exact(move, 8, 25); break;
    }
}

// The entries each rule writes when it takes a fresh entry.
TTEntry fresh(Rule rule) {
    // Flag 0x01 marks a lower bound and 0x02 an upper bound; the cut rule adds 0x04 (0x06), the
    // all rule adds 0x08 (0x09), and an exact entry carries 0x10 alone. The side that a rule does
    // not store stays at depth 0 and value 0, and upper bounds carry no move.
    switch (rule) {
        case UPPER: return E(K, 0x02, GEN, 8, 0, 0, 0, -20);
        case LOWER: return E(K, 0x01, GEN, 0, 8, M, 40, 0);
        case UPPER_CUT: return E(K, 0x06, GEN, 8, 0, 0, 0, -20);
        case LOWER_ALL: return E(K, 0x09, GEN, 0, 8, M, 40, 0);
        case EXACT: break;
    }
    return E(K, 0x10, GEN, 8, 8, M, 25, 25);
}

class TTStore : public testing::Test {
protected:
    // One 4 MB table serves the whole suite; emptying it before each test is enough to keep the
    // tests apart.
    static void SetUpTestSuite() { tt_resize(4); }
    void SetUp() override {
        // Clearing must come first, because it also sets the generation back to 0 and would undo
        // the assignment below.
        tt_clear();
        tt_generation = GEN;
    }
};

}  // namespace

TEST_F(TTStore, EveryRuleOnEveryBucketState) {
    const TTEntry empty{};
    const TTEntry exact8 = fresh(EXACT);
    struct State {
        const char* name;
        Bucket before;
        Bucket after[5];  // by rule
    };
    // Every rule stores at depth 8, so depths 6, 8 and 20 give a shallower, an equal and a deeper
    // match. The plain bounds update a match in place up to equal depth; against depth 20 they
    // take a second entry.
    const TTEntry shallow = E(K, 0x03, GEN, 6, 6, M0, 10, 50);
    const TTEntry deeper = E(K, 0x03, GEN, 20, 20, M0, 10, 50);
    // A bound never merges into an exact entry, even a shallower one: it goes to a second entry,
    // while an exact store of depth 8 overwrites this one.
    const TTEntry exact6 = E(K, 0x10, GEN, 6, 6, M0, 30, 30);
    const TTEntry same = E(K, 0x03, GEN, 8, 8, M0, 10, 50);
    // These two carry the 0x04 and 0x08 marks, and unlike the plain 0x03 entries they are updated
    // in place by the cut and all rules too. A plain store on the same side drops the mark (0x06
    // becomes 0x02), while a store on the other side keeps it (0x06 becomes 0x07).
    const TTEntry from_cut = E(K, 0x06, GEN, 8, 0, 0, 0, 50);
    const TTEntry from_all = E(K, 0x09, GEN, 0, 8, M0, 10, 0);
    // Ranks: 253, 65526, 65279, 65526: the first of the two oldest goes.
    const Bucket mixed = {{E(O1, 0x03, GEN, 3, 3, M0, 1, 2), E(O2, 0x01, GEN - 1, 0, 10, M0, 3, 0),
                           E(O3, 0x02, GEN - 2, 1, 0, 0, 0, 4),
                           E(O4, 0x01, GEN - 1, 0, 10, M0, 5, 0)}};
    // The position twice: deep and current (rank 236), shallow and old (65532).
    const TTEntry twice_deep = E(K, 0x03, GEN, 20, 20, M0, 10, 50);
    // One generation back at depth 4 gives 255 * 256 + 252 = 65532, the highest rank in the
    // bucket. The plain bounds merge into this entry because it matches and is shallow enough; the
    // cut and all rules overwrite it because of its rank.
    const TTEntry twice_old = E(K, 0x03, GEN - 1, 4, 4, M0, 11, 51);
    const Bucket twice = {{E(O1, 0x03, GEN, 3, 3, M0, 1, 2), twice_deep, twice_old,
                           E(O4, 0x01, GEN - 2, 0, 1, M0, 5, 0)}};

    // Takes the bucket by value, so the base state stays unchanged and can be reused for the next
    // expected result.
    auto with = [](Bucket b, int i, const TTEntry& e) {
        b.e[i] = e;
        return b;
    };
    const Bucket none = {{empty, empty, empty, empty}};
    auto one = [&](const TTEntry& e0) { return with(none, 0, e0); };
    auto two = [&](const TTEntry& e0, const TTEntry& e1) { return with(one(e0), 1, e1); };

    const State states[] = {
        {"empty bucket",
         none,
         {one(fresh(UPPER)), one(fresh(LOWER)), one(fresh(UPPER_CUT)), one(fresh(LOWER_ALL)),
          one(exact8)}},
        {"shallower matching entry",
         one(shallow),
         {one(E(K, 0x03, GEN, 8, 6, M0, 10, -20)), one(E(K, 0x03, GEN, 6, 8, M, 40, 50)),
          two(shallow, fresh(UPPER_CUT)), two(shallow, fresh(LOWER_ALL)), one(exact8)}},
        {"matching entry of the same depth",
         one(same),
         {one(E(K, 0x03, GEN, 8, 8, M0, 10, -20)), one(E(K, 0x03, GEN, 8, 8, M, 40, 50)),
          two(same, fresh(UPPER_CUT)), two(same, fresh(LOWER_ALL)), one(exact8)}},
        {"deeper matching entry",
         one(deeper),
         {two(deeper, fresh(UPPER)), two(deeper, fresh(LOWER)), two(deeper, fresh(UPPER_CUT)),
          two(deeper, fresh(LOWER_ALL)), two(deeper, exact8)}},
        {"exact entry",
         one(exact6),
         {two(exact6, fresh(UPPER)), two(exact6, fresh(LOWER)), two(exact6, fresh(UPPER_CUT)),
          two(exact6, fresh(LOWER_ALL)), one(exact8)}},
        {"upper bound from a cut node",
         one(from_cut),
         {one(E(K, 0x02, GEN, 8, 0, 0, 0, -20)), one(E(K, 0x07, GEN, 8, 8, M, 40, 50)),
          one(E(K, 0x06, GEN, 8, 0, 0, 0, -20)), one(E(K, 0x0f, GEN, 8, 8, M, 40, 50)),
          one(exact8)}},
        {"lower bound from an all node",
         one(from_all),
         {one(E(K, 0x0b, GEN, 8, 8, M0, 10, -20)), one(E(K, 0x01, GEN, 0, 8, M, 40, 0)),
          one(E(K, 0x0f, GEN, 8, 8, M0, 10, -20)), one(E(K, 0x09, GEN, 0, 8, M, 40, 0)),
          one(exact8)}},
        {"full bucket of mixed ages",
         mixed,
         {with(mixed, 1, fresh(UPPER)), with(mixed, 1, fresh(LOWER)),
          with(mixed, 1, fresh(UPPER_CUT)), with(mixed, 1, fresh(LOWER_ALL)),
          with(mixed, 1, exact8)}},
        {"the position twice in a full bucket",
         twice,
         {with(twice, 2, E(K, 0x03, GEN, 8, 4, M0, 11, -20)),
          with(twice, 2, E(K, 0x03, GEN, 4, 8, M, 40, 51)), with(twice, 2, fresh(UPPER_CUT)),
          with(twice, 2, fresh(LOWER_ALL)), with(twice, 2, exact8)}},
    };
    for (const State& s : states) {
        // The starting bucket is put back before each rule, so the five results do not build on
        // one another.
        for (int r = 0; r < 5; ++r) {
            put(s.before);
            store(Rule(r));
            expect_bucket(s.after[r], std::string(s.name) + ", " + RULE_NAMES[r]);
        }
    }
}

TEST_F(TTStore, ShallowerLowerBoundTakesASecondEntry) {
    // The second store is shallower and may not overwrite depth 10. The empty entries rank 64512
    // against 246 for the first one, and the first of the equal empties is taken.
    tt_store_lower(KEY, M, 10, 40);
    tt_store_lower(KEY, M0, 8, 30);
    const TTEntry empty{};
    expect_bucket(
        {{E(K, 0x01, GEN, 0, 10, M, 40, 0), E(K, 0x01, GEN, 0, 8, M0, 30, 0), empty, empty}},
        "lower 10 then 8");
}

TEST_F(TTStore, ExactStoreWipesShallowerCopies) {
    const TTEntry other = E(O1, 0x01, GEN, 0, 3, M0, 1, 0);
    const TTEntry deep = E(K, 0x01, GEN, 0, 14, M0, 9, 0);
    // The exact store at depth 12 takes entry 0 (depth 6) and wipes the other shallower copy in
    // entry 2 (depth 8). The copy at depth 14 is deeper and stays, as does the entry of another
    // position.
    put({{E(K, 0x01, GEN, 0, 6, M0, 10, 0), other, E(K, 0x02, GEN - 1, 8, 0, 0, 0, 20), deep}});
    current_ply->key = KEY;
    tt_store_exact(M, 12, 25);
    TTEntry wiped{};
    // Half the age range away from the current generation: 133 - 5 = 128, so the rank is 33024.
    // That lies above every current entry, whose rank is at most 256, so the wiped entry is reused
    // before any of them.
    wiped.age = GEN ^ 0x80;
    expect_bucket({{E(K, 0x10, GEN, 12, 12, M, 25, 25), other, wiped, deep}}, "exact 12");
    EXPECT_EQ(tt_replace_score(wiped), 128 * 256 + 256);
}

TEST_F(TTStore, DepthsAbove255AreStoredAs255) {
    // Depths are held in 8 bits; without the cap 300 would wrap to 44, and the 1000 below to 232.
    tt_store_lower(KEY, M, 300, 40);
    EXPECT_EQ(tt_bucket(KEY)[0].depth_lower, 255);
    tt_store_lower(KEY, M0, 256, 41);  // still deep enough to update in place
    EXPECT_EQ(tt_bucket(KEY)[0].move, M0);
    EXPECT_EQ(tt_bucket(KEY)[0].value_lower, 41);
    current_ply->key = KEY;
    tt_store_exact(M, 1000, 7);
    EXPECT_EQ(tt_bucket(KEY)[0].depth_upper, 255);
    EXPECT_EQ(tt_bucket(KEY)[0].flags, TT_EXACT);
    ASSERT_NE(pv_find(KEY), nullptr);
    EXPECT_EQ(pv_find(KEY)->depth, 255);
}

TEST_F(TTStore, ReplacementRanks) {
    TTEntry e{};
    // The rank is ((age - generation) mod 256) * 256 + 256 - the larger of the two depths, and the
    // entry with the highest rank is replaced. Here (0 - 5) mod 256 = 251.
    EXPECT_EQ(tt_replace_score(e), 251 * 256 + 256);  // empty, generation 5
    e = E(K, 0x01, GEN, 0, 1, 0, 0, 0);
    EXPECT_EQ(tt_replace_score(e), 255);
    e.depth_lower = 0;
    e.depth_upper = 0;
    EXPECT_EQ(tt_replace_score(e), 256);
    e.depth_upper = 255;
    EXPECT_EQ(tt_replace_score(e), 1);
    e.age = GEN - 1;
    // One generation back gives 255 * 256 + 1, so even the deepest entry of an earlier search goes
    // before a current one of depth 0.
    EXPECT_EQ(tt_replace_score(e), 65281);
    e.depth_upper = 0;
    EXPECT_EQ(tt_replace_score(e), 65536);
    e.age = uint8_t(GEN - 3);
    e.depth_upper = 10;
    EXPECT_EQ(tt_replace_score(e), (256 - 3) * 256 + 246);
    PvEntry p{};
    p.age = GEN;
    p.depth = 9;
    // PV entries rank by the same formula with their single depth: 256 - 9 = 247.
    EXPECT_EQ(tt_replace_score(p), 247);

    // The generation wraps in 8 bits, which is why ages are compared modulo 256.
    tt_generation = 255;
    tt_next_generation();
    EXPECT_EQ(tt_generation, 0);
}

TEST_F(TTStore, PvTableKeepsFullKeys) {
    // Same bucket, same upper half, another full key.
    const uint64_t twin = KEY ^ 0x10000;
    // The keys differ only in bit 16, so the stored upper half could not tell them apart; the PV
    // table has to compare the full key.
    ASSERT_EQ(pv_bucket(twin), pv_bucket(KEY));
    current_ply->key = KEY;
    tt_store_exact(M, 10, 25);
    current_ply->key = twin;
    tt_store_exact(M0, 3, -5);
    PvEntry* b = pv_bucket(KEY);
    EXPECT_EQ(b[0].key, KEY);
    EXPECT_EQ(b[1].key, twin);
    EXPECT_EQ(pv_find(twin), &b[1]);
    EXPECT_EQ(pv_find(KEY ^ 0x20000), nullptr);

    // An update of the position's entry whatever its old depth.
    current_ply->key = KEY;
    // Depth 4 replaces depth 10 here: the PV table does not protect deeper entries of the same
    // key.
    tt_store_exact(M0, 4, 99);
    EXPECT_EQ(b[0].depth, 4);
    EXPECT_EQ(b[0].value, 99);
    EXPECT_EQ(b[0].move, M0);

    // A new key over the entry of greatest rank: the old one, then the
    // shallower of two current ones.
    b[2] = PvEntry{KEY ^ 0x30000, 1, M, 50, GEN};
    b[3] = PvEntry{KEY ^ 0x40000, 1, M, 60, uint8_t(GEN - 1)};
    current_ply->key = KEY ^ 0x50000;
    // The ranks are now 252, 253, 206 and 255 * 256 + 196 = 65476, so entry 3 goes despite its
    // depth of 60. Afterwards it ranks 249, which leaves entry 1 with 253 as the next to go.
    tt_store_exact(M, 7, 8);
    EXPECT_EQ(b[3].key, KEY ^ 0x50000);
    EXPECT_EQ(b[3].age, GEN);
    current_ply->key = KEY ^ 0x60000;
    tt_store_exact(M, 7, 8);
    EXPECT_EQ(b[1].key, KEY ^ 0x60000);  // depth 3 was the shallowest
    EXPECT_EQ(b[0].key, KEY);
}

TEST_F(TTStore, ClearEmptiesBothTables) {
    current_ply->key = KEY;
    tt_store_exact(M, 10, 25);
    // SetUp left the generation at 5, so the 0 expected below shows that clearing resets it along
    // with both tables.
    tt_clear();
    EXPECT_EQ(tt_generation, 0);
    const TTEntry empty{};
    expect_bucket({{empty, empty, empty, empty}}, "after clear");
    EXPECT_EQ(pv_find(KEY), nullptr);
}

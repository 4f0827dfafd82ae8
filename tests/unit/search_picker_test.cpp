// The staged move picker against the generators: over many random positions
// the ordinary sequence returns exactly the generated moves plus a playable
// hash move and killers, each once, stage by stage in its order; and the
// worked cases of the captures-only, prepared-list and gain sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "board/pseudo_legal.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "board/exchange.h"
#include "search/history.h"
#include "search/picker.h"
#include "board_test_util.h"

using namespace board_test;

namespace {

MoveListEntry next(MovePicker& p) {
    return position.side_to_move ? next_move_white(&p) : next_move_black(&p);
}
bool fits(Move m) {
    return position.side_to_move ? move_is_pseudo_legal_white(m) : move_is_pseudo_legal_black(m);
}
bool exchange_ok(Move m) { return position.side_to_move ? see_ok_white(m) : see_ok_black(m); }

Move move_of(const char* text) { return complete_move_kind(make_move_bits(sq(text), sq(text + 2))); }

std::string text_of(uint32_t e) {
    char buf[8];
    return move_to_text(Move(e & ENTRY_MOVE_MASK), buf);
}

struct Returned {
    MoveListEntry entry;
    uint32_t state;  // the picker's state right after the call
};

std::vector<Returned> drain(MovePicker& p) {
    std::vector<Returned> out;
    for (int guard = 0; guard < 600; ++guard) {
        const MoveListEntry e = next(p);
        if (!e) break;
        out.push_back({e, p.state});
    }
    return out;
}

MovePicker ordinary(uint32_t hash_move) {
    MovePicker p;
    p.state = PICK_ORDINARY;
    p.hash_move = hash_move;
    p.deferred_count = 0;
    p.index = 0;
    p.targets = position.piece_bb[position.side_to_move ? BLACK_PIECES : WHITE_PIECES];
    p.gain_threshold = 0;
    return p;
}

std::vector<std::string> texts(const std::vector<Returned>& r, uint32_t state) {
    std::vector<std::string> out;
    for (const Returned& x : r)
        if (x.state == state) out.push_back(text_of(x.entry));
    return out;
}

std::vector<std::string> fens() {
    std::vector<std::string> out = test_fens("perft.epd");
    for (const std::string& fen : test_fens("openings.epd")) out.push_back(fen);
    return out;
}

// Plays random legal moves from the FEN; false when the game ends first.
bool random_position(const std::string& fen, Rng& rng, int plies) {
    set_up(fen);
    compute_attack_info();
    for (int i = 0; i < plies; ++i) {
        MoveListEntry list[MOVE_LIST_SIZE];
        const int n = int(gen_all_moves(list, list + MOVE_LIST_SIZE) - list);
        if (n == 0) return false;
        int start = rng.below(n), k = 0;
        for (; k < n; ++k)
            if (make_if_legal(Move(list[(start + k) % n] & ENTRY_MOVE_MASK))) break;
        if (k == n) return false;
    }
    return true;
}

// A stored move for the test: none, a generated move, or any 15 bits.
uint32_t some_move(Rng& rng, const std::vector<MoveListEntry>& generated) {
    switch (rng.below(4)) {
    case 0:
        return 0;
    case 1:
        return uint32_t(rng.next() & ENTRY_MOVE_MASK);
    default:
        return generated.empty() ? 0 : generated[rng.below(int(generated.size()))] & ENTRY_MOVE_MASK;
    }
}

TEST(SearchPicker, OrdinarySequenceReturnsEveryGeneratedMoveOnceStageByStage) {
    const std::vector<std::string> start = fens();
    ASSERT_FALSE(start.empty());
    Rng rng(0x5eed1234);
    int positions = 0, hashes = 0, killers = 0, losing = 0;
    for (int round = 0; round < 3000 / LOOP_SCALE; ++round) {
        if (!random_position(start[rng.below(int(start.size()))], rng, rng.below(30))) continue;
        const bool white = position.side_to_move;
        if (white ? current_ply->white_king_checkers : current_ply->black_king_checkers) continue;
        ++positions;

        MoveListEntry caps[MOVE_LIST_SIZE], quiets[MOVE_LIST_SIZE];
        const Bitboard enemy = position.piece_bb[white ? BLACK_PIECES : WHITE_PIECES];
        MoveListEntry* caps_end = white ? gen_captures_white(caps, caps + MOVE_LIST_SIZE, enemy)
                                        : gen_captures_black(caps, caps + MOVE_LIST_SIZE, enemy);
        MoveListEntry* quiets_end = white ? gen_quiet_moves_white(quiets, quiets + MOVE_LIST_SIZE)
                                          : gen_quiet_moves_black(quiets, quiets + MOVE_LIST_SIZE);
        std::vector<MoveListEntry> generated(caps, caps_end);
        generated.insert(generated.end(), quiets, quiets_end);
        std::vector<MoveListEntry> quiet_list(quiets, quiets_end);
        // Killers are quiet moves of a sibling: never a promotion.
        std::vector<MoveListEntry> killer_candidates;
        for (MoveListEntry e : quiet_list)
            if (!(e & 0x4000)) killer_candidates.push_back(e);

        const uint32_t hash = some_move(rng, generated);
        current_ply->killer1 = Move(rng.below(5) == 0 ? hash : some_move(rng, killer_candidates));
        current_ply->killer2 = Move(some_move(rng, killer_candidates));
        // The killer update never leaves two equal killers.
        if (current_ply->killer2 == current_ply->killer1) current_ply->killer2 = 0;
        const uint32_t k1 = current_ply->killer1, k2 = current_ply->killer2;

        MovePicker p = ordinary(hash);
        const std::vector<Returned> got = drain(p);
        EXPECT_EQ(next(p), 0u) << "a finished picker stays finished";
        EXPECT_EQ(p.state, PICK_LOSING_CAPTURE_STAGE);

        // Each move once; the set is the generated moves plus what was offered.
        std::set<uint32_t> expected;
        for (MoveListEntry e : generated) expected.insert(e & ENTRY_MOVE_MASK);
        const bool hash_played = hash && fits(Move(hash));
        if (hash_played) expected.insert(hash);
        // A generated move that is the hash move but fails the stored-move
        // test is passed over everywhere: only a king capture onto a guarded
        // square can be that, and it is illegal anyway.
        if (hash && !hash_played && expected.erase(hash)) {
            EXPECT_FALSE(make_if_legal(Move(hash))) << "a legal move was lost: " << text_of(hash);
        }
        auto killer_played = [&](uint32_t k) {
            return k && k != hash && position.board[move_to(Move(k))] == EMPTY && fits(Move(k));
        };
        for (uint32_t k : {k1, k2})
            if (killer_played(k)) expected.insert(k);
        std::set<uint32_t> seen;
        for (const Returned& r : got)
            EXPECT_TRUE(seen.insert(r.entry & ENTRY_MOVE_MASK).second) << text_of(r.entry);
        EXPECT_EQ(seen, expected);

        // Stages in their order, each in descending order of its entries.
        size_t i = 0;
        if (hash_played) {
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got[0].entry, hash);
            EXPECT_EQ(got[0].state, PICK_ORDINARY_HASH_STAGE);
            i = 1;
            ++hashes;
        }
        std::vector<MoveListEntry> good, killer_moves, quiet_got, deferred;
        uint32_t last_state = PICK_ORDINARY_HASH_STAGE;
        for (; i < got.size(); ++i) {
            const uint32_t s = got[i].state;
            EXPECT_GE(s, last_state) << "stages never go back";
            last_state = s;
            const MoveListEntry e = got[i].entry;
            if (s == PICK_GOOD_CAPTURE_STAGE)
                good.push_back(e);
            else if (s == PICK_KILLER1_STAGE || s == PICK_KILLER2_STAGE)
                killer_moves.push_back(e);
            else if (s == PICK_QUIET_STAGE)
                quiet_got.push_back(e);
            else if (s == PICK_LOSING_CAPTURE_STAGE)
                deferred.push_back(e);
            else
                ADD_FAILURE() << "state " << s;
        }
        EXPECT_TRUE(std::is_sorted(good.rbegin(), good.rend()));
        EXPECT_TRUE(std::is_sorted(quiet_got.rbegin(), quiet_got.rend()));
        EXPECT_TRUE(std::is_sorted(deferred.rbegin(), deferred.rend()));
        for (MoveListEntry e : good) {
            EXPECT_NE(std::find(caps, caps_end, e), caps_end) << "captures keep their generated entries";
            EXPECT_TRUE((e & GOOD_CAPTURE_BITS) || exchange_ok(Move(e & ENTRY_MOVE_MASK))) << text_of(e);
        }
        for (MoveListEntry e : deferred) {
            EXPECT_NE(std::find(caps, caps_end, e), caps_end);
            EXPECT_FALSE((e & GOOD_CAPTURE_BITS) || exchange_ok(Move(e & ENTRY_MOVE_MASK))) << text_of(e);
            ++losing;
        }
        // The quiet stage is the generated quiet list without the hash move
        // and the killers, whole entries.
        std::vector<MoveListEntry> want_quiet;
        for (MoveListEntry e : quiet_list) {
            const uint32_t m = e & ENTRY_MOVE_MASK;
            if (m != hash && m != k1 && m != k2) want_quiet.push_back(e);
        }
        std::sort(want_quiet.rbegin(), want_quiet.rend());
        EXPECT_EQ(quiet_got, want_quiet);
        std::vector<MoveListEntry> want_killers;
        for (uint32_t k : {k1, k2})
            if (killer_played(k)) want_killers.push_back(k);
        killers += int(want_killers.size());
        EXPECT_EQ(killer_moves, want_killers);
        if (HasFailure()) {
            ADD_FAILURE() << "position " << positions << " hash " << text_of(hash) << " k1 " << text_of(k1)
                          << " k2 " << text_of(k2);
            break;
        }
    }
    // The random cases reached every stage.
    EXPECT_GT(positions, 1000 / LOOP_SCALE);
    EXPECT_GT(hashes, 100 / LOOP_SCALE);
    EXPECT_GT(killers, 100 / LOOP_SCALE);
    EXPECT_GT(losing, 20 / LOOP_SCALE);
}

TEST(SearchPicker, OrdinarySequenceWorkedCases) {
    // Nothing to capture, no killers, no hash move: the best history first.
    set_up("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    compute_attack_info();
    history_table[WHITE_ROOK][sq("a5")] = 60000;
    MovePicker p = ordinary(0);
    EXPECT_EQ(text_of(next(p)), "a1a5");
    EXPECT_EQ(p.state, PICK_QUIET_STAGE);
    history_reset();

    // A capturing hash move comes first and is passed over among the
    // captures; a losing capture comes after every quiet move.
    set_up("4k3/8/8/1p3r1p/8/2N5/8/4K2R w - - 0 1");
    compute_attack_info();
    const uint32_t hash = move_of("c3b5");
    p = ordinary(hash);
    std::vector<Returned> got = drain(p);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(text_of(got[0].entry), "c3b5");
    EXPECT_EQ(texts(got, PICK_GOOD_CAPTURE_STAGE), std::vector<std::string>{})
        << "no other capture wins or breaks even";
    EXPECT_EQ(texts(got, PICK_LOSING_CAPTURE_STAGE), std::vector<std::string>{"h1h5"})
        << "the rook is lost to the rook on f5";
    EXPECT_EQ(got.back().state, PICK_LOSING_CAPTURE_STAGE);

    // k1 equal to the hash move: k2 comes, k1 is not offered again, and
    // neither comes with the quiet moves.
    set_up("4k3/8/8/8/8/8/8/R3K2R w - - 0 1");
    compute_attack_info();
    current_ply->killer1 = move_of("a1a4");
    current_ply->killer2 = move_of("h1h4");
    p = ordinary(move_of("a1a4"));
    got = drain(p);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(text_of(got[0].entry), "a1a4");
    EXPECT_EQ(text_of(got[1].entry), "h1h4");
    EXPECT_EQ(got[1].state, PICK_KILLER2_STAGE);
    for (size_t i = 2; i < got.size(); ++i) {
        EXPECT_NE(text_of(got[i].entry), "a1a4");
        EXPECT_NE(text_of(got[i].entry), "h1h4");
    }

    // A killer onto an occupied square is no killer; it comes as a capture.
    set_up("4k3/8/8/8/r7/8/8/R3K3 w - - 0 1");
    compute_attack_info();
    current_ply->killer1 = move_of("a1a4");
    current_ply->killer2 = 0;
    p = ordinary(0);
    got = drain(p);
    EXPECT_EQ(texts(got, PICK_GOOD_CAPTURE_STAGE), std::vector<std::string>{"a1a4"});
    EXPECT_TRUE(texts(got, PICK_KILLER1_STAGE).empty());
    current_ply->killer1 = 0;

    // Stored moves must fit: h2a4 is no pawn move, e2e4 needs e4 empty.
    set_up("4k3/8/8/8/r3n3/8/4P2P/4K3 w - - 0 1");
    compute_attack_info();
    for (const char* stored : {"h2a4", "e2e4"}) {
        MovePicker q = ordinary(make_move_bits(sq(stored), sq(stored + 2)));
        got = drain(q);
        ASSERT_FALSE(got.empty());
        EXPECT_NE(got[0].state, PICK_ORDINARY_HASH_STAGE) << stored << " was offered";
        for (const Returned& r : got) EXPECT_NE(text_of(r.entry), stored);
    }

    // No move at all: the first call closes the empty deferred list.
    set_up("8/8/8/8/8/1q6/8/K6k w - - 0 1");
    compute_attack_info();
    p = ordinary(0);
    EXPECT_EQ(next(p), 0u);
    EXPECT_EQ(p.state, PICK_LOSING_CAPTURE_STAGE);
    EXPECT_EQ(next(p), 0u);
}

TEST(SearchPicker, CapturesOnlySequence) {
    // Black's pawn is out of the targets: exd5+ is a capture that gives
    // check, so it comes with the checks; Rh6+ is a quiet check.
    for (bool flip : {false, true}) {
        const std::string fen = "8/8/4k3/n2p4/4P3/8/8/R3K2R w - - 0 1";
        set_up(flip ? flip_fen(fen) : fen);
        compute_attack_info();
        auto name = [&](const char* t) {
            std::string s = t;
            if (flip) s[1] = char('1' + '8' - s[1]), s[3] = char('1' + '8' - s[3]);
            return s;
        };
        const bool white = position.side_to_move;
        MovePicker p;
        p.state = PICK_CAPTURES_ONLY;
        p.hash_move = make_move_bits(sq(name("e1d2").c_str()), sq(name("e1d2").c_str() + 2));
        p.targets = position.piece_bb[white ? BLACK_PIECES : WHITE_PIECES] &
                    ~position.piece_bb[white ? BLACK_PAWN : WHITE_PAWN];
        const std::vector<Returned> got = drain(p);
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(text_of(got[0].entry), name("e1d2")) << "the hash move first, whatever it is";
        EXPECT_EQ(texts(got, PICK_CAPTURES_ONLY_CAPTURE_STAGE), std::vector<std::string>{name("a1a5")});
        const std::vector<std::string> checks = texts(got, PICK_CAPTURES_ONLY_CHECK_STAGE);
        EXPECT_NE(std::find(checks.begin(), checks.end(), name("e4d5")), checks.end());
        EXPECT_NE(std::find(checks.begin(), checks.end(), name("h1h6")), checks.end());
        EXPECT_EQ(std::find(checks.begin(), checks.end(), name("a1a5")), checks.end());
        EXPECT_EQ(p.state, PICK_CAPTURES_ONLY_CHECK_STAGE);
        EXPECT_EQ(next(p), 0u);
    }
}

TEST(SearchPicker, CapturesOnlyTakesLosingCapturesWithoutExchangeTest) {
    // Qxb5 loses the queen to the pawn on a6 but is not held back here.
    set_up("4k3/8/p7/1p6/8/8/8/1Q2K3 w - - 0 1");
    compute_attack_info();
    ASSERT_FALSE(see_ok_white(move_of("b1b5")));
    MovePicker p;
    p.state = PICK_CAPTURES_ONLY;
    p.hash_move = 0;
    p.targets = position.piece_bb[BLACK_PIECES];
    const MoveListEntry first = next(p);
    EXPECT_EQ(text_of(first), "b1b5");
    EXPECT_EQ(p.state, PICK_CAPTURES_ONLY_CAPTURE_STAGE);
}

TEST(SearchPicker, PreparedListAndGainSequence) {
    set_up("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    compute_attack_info();
    MovePicker p;
    p.state = PICK_PREPARED;
    p.index = 0;
    p.moves[0] = move_of("a1a2");
    p.moves[1] = move_of("e1f1") | 0x12340000u;
    p.moves[2] = 0;
    EXPECT_EQ(next(p), move_of("a1a2"));
    EXPECT_EQ(next(p), move_of("e1f1") | 0x12340000u);
    EXPECT_EQ(next(p), 0u);
    EXPECT_EQ(next(p), 0u);

    // Gain sequence: the hash move, every capture without exchange test
    // (the hash move passed over), then checks onto squares without an enemy
    // piece.
    set_up("4k3/8/p7/1p6/8/8/8/1Q2K2R w - - 0 1");
    compute_attack_info();
    p.state = PICK_GAIN;
    p.hash_move = move_of("h1h8");
    p.gain_threshold = 30000;  // no move gains that much
    const std::vector<Returned> got = drain(p);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(text_of(got[0].entry), "h1h8");
    EXPECT_EQ(texts(got, PICK_GAIN_CAPTURE_STAGE), std::vector<std::string>{"b1b5"});
    const std::vector<std::string> checks = texts(got, PICK_GAIN_CHECK_STAGE);
    EXPECT_FALSE(checks.empty());
    for (const std::string& c : checks) EXPECT_NE(c, "b1b5");
    EXPECT_TRUE(texts(got, PICK_GAIN_STAGE).empty());

    // Then the quiet moves whose recorded gain reaches the threshold.
    gain_table_clear();
    gain_table[gain_cell(WHITE_KING, move_of("e1d2"))] = 120;
    gain_table[gain_cell(WHITE_KING, move_of("e1f2"))] = 40;
    p.state = PICK_GAIN;
    p.hash_move = 0;
    p.gain_threshold = 100;
    EXPECT_EQ(texts(drain(p), PICK_GAIN_STAGE), std::vector<std::string>{"e1d2"});
    gain_table_clear();
}

}  // namespace

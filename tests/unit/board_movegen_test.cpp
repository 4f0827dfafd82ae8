// The generators' lists as written: order, keys and marks of the worked
// examples, and the mends (castling needs its pieces, no move onto the enemy
// king, pawns on the first or last rank stay, full lists stay in bounds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "board/state.h"
#include "board/tables.h"
#include "search/history.h"
#include "board_test_util.h"

using namespace board_test;

namespace {

struct Listed {
    std::string text;
    uint32_t key;  // bits 16-31
    bool marked;
};

std::vector<Listed> listed(const MoveListEntry* list) {
    std::vector<Listed> out;
    for (const MoveListEntry* e = list; *e; ++e) {
        char text[8];
        out.push_back({move_to_text(Move(*e & ENTRY_MOVE_MASK), text), *e >> 16, (*e & ENTRY_MARKER) != 0});
    }
    return out;
}

std::string texts(const std::vector<Listed>& moves) {
    std::string s;
    for (const Listed& m : moves) s += (s.empty() ? "" : " ") + m.text;
    return s;
}

enum Gen { CAPTURES, QUIET, EVASIONS };

std::vector<Listed> generate(const std::string& fen, Gen gen, Bitboard targets = ~Bitboard(0)) {
    set_up(fen);
    compute_attack_info();
    static MoveListEntry list[MOVE_LIST_SIZE];
    MoveListEntry* end = list + MOVE_LIST_SIZE;
    const bool white = position.side_to_move;
    const Bitboard enemy = position.piece_bb[white ? BLACK_PIECES : WHITE_PIECES];
    if (gen == CAPTURES) white ? gen_captures_white(list, end, targets & enemy) : gen_captures_black(list, end, targets & enemy);
    if (gen == QUIET) gen_quiet_moves(list, end);
    if (gen == EVASIONS) white ? gen_evasions_white(list, end, targets) : gen_evasions_black(list, end, targets);
    return listed(list);
}

}  // namespace

TEST(BoardMovegen, CaptureOrderTable) {
    const auto key = [](int attacker, int victim) { return capture_order[attacker - 1][victim] >> 16; };
    EXPECT_EQ(key(WHITE_PAWN, BLACK_QUEEN), 0xd020u);
    EXPECT_EQ(key(WHITE_QUEEN, BLACK_PAWN), 0xac00u);
    EXPECT_EQ(key(WHITE_KING, BLACK_PAWN), 0xab00u);
    EXPECT_EQ(key(WHITE_KNIGHT, BLACK_DARK_BISHOP), 0xbf10u);
    EXPECT_EQ(key(WHITE_LIGHT_BISHOP, BLACK_KNIGHT), 0xb610u);
    EXPECT_EQ(capture_order[WHITE_ROOK - 1][EMPTY], 0x03008000u);
    EXPECT_EQ(capture_order[WHITE_KING - 1][EMPTY], 0x07000000u);
    for (int a = 1; a < 8; ++a)
        for (int v = 0; v < 16; ++v) {
            // Black rows mirror white rows; own pieces, kings and code 8 hold 0.
            if (v == 8) continue;
            const int mirrored = v == 0 ? 0 : v ^ 8;
            EXPECT_EQ(capture_order[a - 1][v], capture_order[a + 7][mirrored]) << a << " " << v;
            if ((v != 0 && v < 8) || v == 8 || v == BLACK_KING) {
                EXPECT_EQ(capture_order[a - 1][v], 0u);
            }
        }
    for (int v = 0; v < 16; ++v) EXPECT_EQ(capture_order[7][v], 0u);
    EXPECT_EQ(GOOD_CAPTURE_BITS, 0x300000u);
}

TEST(BoardMovegen, WorkedListsInOrder) {
    // Quiet moves are keyed by history, which other tests may have moved.
    history_reset();
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    EXPECT_TRUE(generate(start, CAPTURES).empty());
    const std::vector<Listed> quiet = generate(start, QUIET);
    EXPECT_EQ(texts(quiet),
              "a2a4 a2a3 b2b4 b2b3 c2c4 c2c3 d2d4 d2d3 e2e4 e2e3 f2f4 f2f3 g2g4 g2g3 h2h4 h2h3 "
              "b1a3 b1c3 g1f3 g1h3");
    for (const Listed& m : quiet) EXPECT_TRUE(m.key == HISTORY_START && !m.marked) << m.text;

    // En passant first, taker on the h-side file first, whatever the targets.
    const auto ep = generate("4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1", CAPTURES, 0);
    EXPECT_EQ(texts(ep), "f5e6 d5e6");
    for (const Listed& m : ep) EXPECT_EQ(m.key, 0xb010u);
    EXPECT_EQ(texts(generate("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1", CAPTURES, 0)), "f4e3 d4e3");

    const auto promotions = generate("r1n5/1P1k4/8/8/8/8/8/4K3 w - - 0 1", CAPTURES);
    EXPECT_EQ(texts(promotions), "b7b8q b7b8n b7a8q b7c8q");
    const uint32_t promotion_keys[] = {0xd800, 0xc200, 0xf020, 0xe020};
    for (size_t i = 0; i < promotions.size() && i < 4; ++i) EXPECT_EQ(promotions[i].key, promotion_keys[i]);
    const std::string under = texts(generate("r1n5/1P1k4/8/8/8/8/8/4K3 w - - 0 1", QUIET));
    EXPECT_EQ(under.substr(under.size() - 47), "b7b8r b7b8b b7a8n b7a8r b7a8b b7c8n b7c8r b7c8b") << under;
    EXPECT_EQ(texts(generate("8/2P1k3/8/8/8/8/8/4K3 w - - 0 1", QUIET)).find("c7c8n"), std::string::npos);
    const std::string far_king = texts(generate("7k/2P5/8/8/8/8/8/4K3 w - - 0 1", QUIET));
    EXPECT_NE(far_king.find("c7c8n c7c8r c7c8b"), std::string::npos) << far_king;

    // Captures by kind: pawns toward a, pawns toward h, knights, ..., queens.
    const auto captures = generate("4k3/8/8/2n1r3/2NP4/8/4Q3/4K3 w - - 0 1", CAPTURES);
    EXPECT_EQ(texts(captures), "d4c5 d4e5 c4e5 e2e5");
    const uint32_t capture_keys[] = {0xb820, 0xc820, 0xc720, 0xc400};
    for (size_t i = 0; i < captures.size() && i < 4; ++i) EXPECT_EQ(captures[i].key, capture_keys[i]);
    EXPECT_EQ(texts(generate(flip_fen("4k3/8/8/2n1r3/2NP4/8/4Q3/4K3 w - - 0 1"), CAPTURES)), "d5c4 d5e4 c5e4 e7e4");
}

TEST(BoardMovegen, QuietMovesCastlingAndMarks) {
    const auto first = [](const std::vector<Listed>& l) { return l.empty() ? std::string() : l[0].text; };
    EXPECT_EQ(first(generate("4k3/8/8/8/8/8/8/4K2R w K - 0 1", QUIET)), "e1g1");
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/8/8/4K2R w K - 0 1", QUIET)).find("e1g1", 1), std::string::npos);
    EXPECT_NE(first(generate("4k3/8/8/8/8/8/8/4K2R w K - 0 1", QUIET)), "e1g1 x");
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/8/7b/4K2R w K - 0 1", QUIET)).find("e1g1"), std::string::npos);
    // Long castling: b1 may be attacked, c1 and d1 not.
    EXPECT_EQ(first(generate("1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", QUIET)), "e1c1");
    EXPECT_NE(first(generate("2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", QUIET)), "e1c1");
    EXPECT_NE(first(generate("3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", QUIET)), "e1c1");
    EXPECT_NE(first(generate("4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", QUIET)), "e1c1");
    EXPECT_EQ(first(generate("r3k3/8/8/8/8/8/8/4K3 b q - 0 1", QUIET)), "e8c8");
    // The rights alone are not enough: without the rook or king at home there
    // is no castling (set-up reports the rights but keeps them).
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/8/8/4K1R1 w K - 0 1", QUIET)).find("e1g1"), std::string::npos);
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/8/8/R4K2 w Q - 0 1", QUIET)).find("f1d1"), std::string::npos);
    EXPECT_EQ(texts(generate("r3k3/8/8/8/8/8/8/4K3 b q - 0 1", QUIET)).find("e8c8"), 0u);
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/8/8/4K3 b q - 0 1", QUIET)).find("e8c8"), std::string::npos);
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/8/8/3K3R w K - 0 1", QUIET)).find("e1g1"), std::string::npos);

    // Direct-check marks: knight and rook yes, king and castling never.
    for (const Listed& m : generate("4k3/8/8/8/8/8/8/R3K1N1 w Q - 0 1", QUIET))
        EXPECT_EQ(m.marked, m.text == "a1a8") << m.text;
    for (const Listed& m : generate("4k3/8/8/8/8/4N3/8/4K3 w - - 0 1", QUIET))
        EXPECT_EQ(m.marked, m.text == "e3d6" || m.text == "e3f6") << m.text;
    for (const Listed& m : generate("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", QUIET))
        EXPECT_EQ(m.marked, false) << m.text;
    for (const Listed& m : generate("8/8/8/4k3/8/8/3P4/4K3 w - - 0 1", QUIET))
        EXPECT_EQ(m.marked, m.text == "d2d4") << m.text;
    // Pawn pushes: a blocked double step leaves the single one.
    EXPECT_EQ(texts(generate("4k3/8/8/8/4p3/8/4P3/K7 w - - 0 1", QUIET)).substr(0, 4), "e2e3");
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/4p3/4P3/K7 w - - 0 1", QUIET)).find("e2"), std::string::npos);
    // Keys follow the history table.
    history_table[WHITE_KNIGHT][sq("f3")] = 777;
    bool seen = false;
    for (const Listed& m : generate("4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", QUIET))
        if (m.text == "g1f3") {
            seen = true;
            EXPECT_EQ(m.key, 777u);
        }
    EXPECT_TRUE(seen);
    history_reset();
}

TEST(BoardMovegen, EvasionsInOrder) {
    // Double check: king steps only, none when targets exclude them.
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/5n2/4r3/4K3 w - - 0 1", EVASIONS)), "e1d1 e1f1 e1e2");
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/3n4/8/Q1r1K3 w - - 0 1", EVASIONS)), "e1d2 e1e2");
    EXPECT_TRUE(generate("4k3/8/8/8/8/3n4/8/Q1r1K3 w - - 0 1", EVASIONS, 0).empty());
    // Rook on e8 checking the king on e2: not e1 (behind), not e3 (attacked).
    EXPECT_EQ(texts(generate("k3r3/8/8/8/8/8/4K3/8 w - - 0 1", EVASIONS)), "e2d1 e2f1 e2d2 e2f2 e2d3 e2f3");
    // A checking pawn attacks no further: the king may step back along its diagonal.
    EXPECT_NE(texts(generate("k7/8/8/8/5p2/4K3/8/8 w - - 0 1", EVASIONS)).find("e3d2"), std::string::npos);
    // Nor does an enemy king beside ours (a set-up position): the step
    // straight away from it stays, in both colours.
    EXPECT_EQ(texts(generate("8/8/8/8/K7/k7/8/1R6 b - - 0 1", EVASIONS)), "a3a2");
    EXPECT_EQ(texts(generate("1r6/8/K7/k7/8/8/8/8 w - - 0 1", EVASIONS)), "a6a7");
    EXPECT_EQ(texts(generate("8/8/8/8/8/1kK5/8/8 w - - 0 1", EVASIONS)), "c3d2 c3d3 c3d4");
    EXPECT_EQ(texts(generate("8/8/1Kk5/8/8/8/8/8 b - - 0 1", EVASIONS)), "c6d5 c6d6 c6d7");
    // En passant of the checking pawn, after the king steps and plain captures.
    const auto ep = generate("k7/8/8/2PpP3/4K3/8/8/8 w - d6 0 1", EVASIONS);
    const std::string ep_text = texts(ep);
    EXPECT_EQ(ep_text.substr(ep_text.size() - 9), "c5d6 e5d6") << ep_text;
    EXPECT_EQ(ep.back().key, 0xb010u);
    EXPECT_NE(ep_text.find("e4d5"), std::string::npos);
    // Interposing knight versus capturing knight.
    const std::string blocks = texts(generate("k3r3/8/8/8/8/2N5/8/4K3 w - - 0 1", EVASIONS));
    EXPECT_NE(blocks.find("c3e2 c3e4"), std::string::npos) << blocks;
    for (const Listed& m : generate("k3r3/8/8/8/8/2N5/8/4K3 w - - 0 1", EVASIONS)) {
        if (m.text[0] == 'c') {
            EXPECT_TRUE(m.key == 0x0500 && m.marked) << m.text;
        }
    }
    bool took = false;
    for (const Listed& m : generate("k7/8/8/8/8/5N2/8/4r1K1 w - - 0 1", EVASIONS)) {
        if (m.text == "f3e1") {
            took = true;
            EXPECT_TRUE(m.key == 0xc720 && !m.marked) << m.text;
        }
    }
    EXPECT_TRUE(took);
    // Interposing promotion: queen keyed and marked, the rest bare.
    const auto block = generate("r3K3/1P6/8/8/8/8/8/7k w - - 0 1", EVASIONS);
    std::string promotions;
    for (const Listed& m : block)
        if (m.text.size() == 5) {
            promotions += m.text + " ";
            const bool queen = m.text[4] == 'q', capture = m.text[2] == 'a';
            EXPECT_EQ(m.key, !queen ? 0u : capture ? 0xe820u : 0x0600u) << m.text;
            EXPECT_EQ(m.marked, queen && !capture) << m.text;
        }
    EXPECT_EQ(promotions, "b7a8q b7a8n b7a8r b7a8b b7b8q b7b8n b7b8r b7b8b ");
    // Without a checker: the ordinary captures and quiet moves.
    const auto calm = generate("4k3/8/8/8/8/8/8/4K2R w K - 0 1", EVASIONS);
    EXPECT_EQ(texts(calm), texts(generate("4k3/8/8/8/8/8/8/4K2R w K - 0 1", QUIET)));
    EXPECT_EQ(texts(generate("4k3/8/8/8/8/8/8/4K2R w K - 0 1", EVASIONS, squares({"g1", "h8"}))), "e1g1 h1g1 h1h8");
}

TEST(BoardMovegen, NoMoveOntoTheKingAndNoMovingFromTheEdgeRanks) {
    // The side to move could take the king: no generator lists it.
    for (const char* fen : {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", "8/8/8/4k3/4K3/8/8/8 w - - 0 1",
                            "3k4/2P5/8/8/8/8/8/4K3 w - - 0 1", "2k5/1P6/8/8/8/8/8/4K3 w - - 0 1"}) {
        for (Gen g : {CAPTURES, QUIET, EVASIONS}) {
            const std::vector<Listed> moves = generate(fen, g);
            const int king = lowest_square(position.piece_bb[BLACK_KING]);
            for (const Listed& m : moves)
                EXPECT_NE((m.text[2] - 'a') + 8 * (m.text[3] - '1'), king) << fen << " " << m.text;
        }
    }
    // Pawns standing on their own first or last rank do not move.
    for (Gen g : {CAPTURES, QUIET})
        for (const Listed& m : generate("P3k3/8/8/8/8/8/8/pP2K3 w - - 0 1", g))
            EXPECT_TRUE(m.text[0] == 'e') << m.text;
    for (Gen g : {CAPTURES, QUIET})
        for (const Listed& m : generate("pP2k3/8/8/8/8/8/8/P3K3 b - - 0 1", g))
            EXPECT_TRUE(m.text[0] == 'e') << m.text;
}

TEST(BoardMovegen, FullListsStayInBounds) {
    // Far more pseudo-legal moves than a list holds.
    set_up("rQQ1QnQk/Q6Q/Q4Q1Q/Q2Q3Q/Q6Q/Q6Q/Q6Q/KQQQQQQB w - - 0 1");
    compute_attack_info();
    std::vector<MoveListEntry> roomy(4096);
    EXPECT_GT(gen_all_moves(roomy.data(), roomy.data() + roomy.size()) - roomy.data(), MOVE_LIST_SIZE);
    std::vector<MoveListEntry> list(MOVE_LIST_SIZE, 0xdeadbeef);
    MoveListEntry* end = gen_all_moves(list.data(), list.data() + list.size());
    EXPECT_EQ(end, list.data() + MOVE_LIST_SIZE - 1);
    EXPECT_EQ(*end, 0u);
    for (size_t room : {1u, 2u, 7u}) {
        std::vector<MoveListEntry> small(room, 0xdeadbeef);
        MoveListEntry* e = gen_captures(small.data(), small.data() + room, ~Bitboard(0));
        e = gen_quiet_moves(e, small.data() + room);
        EXPECT_EQ(e, small.data() + room - 1);
        EXPECT_EQ(*e, 0u);
    }
    // In check with a crowd, the evasions also keep to the list.
    set_up("QQQQQQQQ/QQQQQQQQ/8/8/8/8/7k/QQQK3r w - - 0 1");
    compute_attack_info();
    std::vector<MoveListEntry> two(2, 0xdeadbeef);
    EXPECT_EQ(gen_evasions(two.data(), two.data() + 2), two.data() + 1);
}

// Move generation, make and unmake checked at every node of small trees:
// an independent mailbox legal-move generator (tests/legal_oracle.h, written
// only for the tests) gives the legal move set, every make is compared with a
// recomputation of the incremental state from the board, and every unmake
// must restore the position block and the records byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "board/state.h"
#include "eval/piece_square.h"
#include "board_test_util.h"
#include "oracle_board.h"

using namespace board_test;

namespace {

// ---- The mailbox oracle (tests/legal_oracle.h) --------------------------
std::vector<std::string> oracle_moves() { return legal_oracle::legal_moves(engine_mailbox()); }

// ---- Fresh recomputation of the incremental state -------------------------
int rotated_bit(int kind, int s) {
    // Entry i is the number of squares on the diagonals before diagonal i, whose lengths run 1, 2,
    // up to 8 and back to 1. For e4 (f = 4, r = 3), kind 1 gives start[7] + 4 = 32 and kind 2
    // gives start[6] + 3 = 24.
    static const int start[15] = {0, 1, 3, 6, 10, 15, 21, 28, 36, 43, 49, 54, 58, 61, 63};
    const int f = file_of(s), r = rank_of(s);
    // One byte per file, with rank 8 in bit 0 and rank 1 in bit 7, so e4 becomes bit 36.
    if (kind == 0) return 8 * f + 7 - r;
    if (kind == 1) return start[f + r] + std::min(f, 7 - r);
    return start[7 - f + r] + std::min(f, r);
}

// Rebuilds the state from position.board alone. Castling rights and the en-passant square are
// taken from the current record, because the board cannot show them. A failed ASSERT leaves only
// this function, so walk has to look for the failure itself.
void expect_recomputed(const char* where) {
    Bitboard bb[16] = {};
    Bitboard rot[3] = {};
    // The pawn key starts from this constant while the main key starts from zero.
    uint64_t key = 0, pawn_key = 0x74d3c012a8bf965eULL;
    uint32_t material = 0;
    PackedScore pst = 0;
    int count[16] = {};
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = position.board[s];
        if (!c) continue;
        bb[c] |= square_bb(s);
        // c & 8 is 0 for White and 8 for Black, so slots 0 and 8 collect all the pieces of each
        // side.
        bb[c & 8] |= square_bb(s);
        for (int k = 0; k < 3; ++k) rot[k] |= square_bb(rotated_bit(k, s));
        key ^= hash_key_piece[c][s];
        // Codes 1 and 3 are pawn and king, so king moves change the pawn key as well.
        if ((c & 7) == 1 || (c & 7) == 3) pawn_key ^= hash_key_piece[c][s];
        material += material_increment[c];
        pst += piece_square[c][s];
        ++count[c];
    }
    const PlyState* st = current_ply;
    key ^= hash_key_castle[st->castling];
    pawn_key ^= hash_key_castle[st->castling];
    // Zero means no en-passant square, which is unambiguous because a1 can never be one. Only the
    // file is hashed: e3 is 20, and 20 & 7 = 4.
    if (st->ep_square) key ^= hash_key_ep[st->ep_square & 7];
    if (position.side_to_move) key ^= hash_key_side;
    for (int c = 0; c < 16; ++c) ASSERT_EQ(position.piece_bb[c], bb[c]) << where << " code " << c;
    ASSERT_EQ(position.occupied, bb[0] | bb[8]) << where;
    ASSERT_EQ(position.occupied_rot90, rot[0]) << where;
    ASSERT_EQ(position.occupied_diag_a8h1, rot[1]) << where;
    ASSERT_EQ(position.occupied_diag_a1h8, rot[2]) << where;
    ASSERT_EQ(position.white_king_square, lowest_square(bb[WHITE_KING])) << where;
    ASSERT_EQ(position.black_king_square, lowest_square(bb[BLACK_KING])) << where;
    ASSERT_EQ(st->key, key) << where;
    ASSERT_EQ(st->pawn_key, pawn_key) << where;
    // The flag is masked off because the sum of increments does not produce it. The loop below
    // tests it separately.
    ASSERT_EQ(st->material_word & ~MATERIAL_UNUSUAL, material) << where;
    ASSERT_EQ(st->pst_score, pst) << where;
    ASSERT_EQ(repetition_keys[repetition_top], st->key) << where;
    // The offsets 7, 6, 2, 4 and 5 are queen, rook, knight and the two bishop kinds. A second
    // queen after a promotion, for instance, must raise the flag. The reverse is not asserted, so
    // a flag without such a surplus passes.
    for (int side = 0; side <= 8; side += 8) {
        if (count[side + 7] > 1 || count[side + 6] > 2 || count[side + 2] > 2 || count[side + 4] > 1 ||
            count[side + 5] > 1) {
            ASSERT_NE(st->material_word & MATERIAL_UNUSUAL, 0u) << where;
        }
    }
    if (st->ep_square) {
        // Set only beside an enemy pawn that can take.
        ASSERT_EQ(position.board[st->ep_square], EMPTY) << where;
    }
}

// The state that a make and unmake pair must leave unchanged. Records above the current one are
// not compared, since a make may leave its data there.
struct Snapshot {
    Position pos;
    std::vector<PlyState> records;
    PlyState* ply;
    int32_t top;
    void take() {
        std::memcpy(&pos, &position, sizeof pos);
        // The end is exclusive, so the + 1 brings in the current record. At the root that is
        // exactly one record.
        records.assign(ply_stack, current_ply + 1);
        ply = current_ply;
        top = repetition_top;
    }
    void expect_restored(const std::string& where) const {
        ASSERT_EQ(std::memcmp(&pos, &position, sizeof pos), 0) << where;
        ASSERT_EQ(current_ply, ply) << where;
        ASSERT_EQ(repetition_top, top) << where;
        ASSERT_EQ(std::memcmp(records.data(), ply_stack, records.size() * sizeof(PlyState)), 0) << where;
    }
};

struct Walk {
    uint64_t nodes = 0;
};

// Filters the generated moves by making each one and taking it back at once. The names come back
// sorted, while the optional legal list keeps generation order. A move generated twice stays in
// twice, so the comparison in walk would catch it.
std::vector<std::string> engine_moves(std::vector<Move>* legal) {
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    std::vector<std::string> names;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (!make_if_legal(m)) continue;
        unmake_last_move(m);
        char text[8];
        names.push_back(move_to_text(m, text));
        if (legal) legal->push_back(m);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Compares the move sets before testing the depth, so leaves are checked too: depth 2 covers the
// root and the positions after one and two moves. The caller must have computed the attack
// information for the current position.
void walk(int depth, Walk& w, const std::string& line) {
    ++w.nodes;
    std::vector<Move> legal;
    const std::vector<std::string> engine = engine_moves(&legal);
    const std::vector<std::string> oracle = oracle_moves();
    ASSERT_EQ(engine, oracle) << "after" << line;
    if (depth == 0) return;
    for (Move m : legal) {
        char text[8];
        move_to_text(m, text);
        // The text of every move reads back as the same move.
        const int from = (text[0] - 'a') + 8 * (text[1] - '1'), to = (text[2] - 'a') + 8 * (text[3] - '1');
        // Origin and destination alone make e2e4 12 * 64 + 28 = 796. complete_move_kind adds
        // castling or en passant from the board, so this has to happen before the move is made.
        Move back = complete_move_kind(Move(from * 64 + to));
        // Only promotions have a fifth character. For e7e8q, kind 7 adds 7 << 12 = 28672 to 3388,
        // giving 32060.
        if (text[4]) back |= Move((text[4] == 'n' ? 4 : text[4] == 'b' ? 5 : text[4] == 'r' ? 6 : 7) << 12);
        ASSERT_EQ(back, m) << text;

        // Taken afresh for each move, and compared only after the whole subtree has been walked
        // and unmade.
        Snapshot before;
        before.take();
        // Remembered now because making the move passes the turn, and the unmake must be of the
        // same colour as the make.
        const bool white = position.side_to_move;
        if (white) make_move_white(m);
        else make_move_black(m);
        const std::string here = line + " " + text;
        expect_recomputed(here.c_str());
        // The new node needs its own attack information before walk generates moves there, as the
        // root gets it in the test body.
        compute_attack_info();
        walk(depth - 1, w, here);
        if (white) unmake_move_white(m);
        else unmake_move_black(m);
        before.expect_restored(here);
        // ASSERT returns from one function only. Without this check the recursion would go on
        // through the siblings after a failure.
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Fills the piece-square table with random values for the test's lifetime.
struct RandomPieceSquare {
    PackedScore saved[16][64];
    // Random values make it very unlikely that a wrong piece or square in an update leaves the
    // score right by chance. The fixed seed repeats the same table on every run.
    RandomPieceSquare() {
        std::memcpy(saved, piece_square, sizeof saved);
        std::mt19937 gen(99);
        for (auto& row : piece_square)
            for (PackedScore& v : row) v = PackedScore(gen() % 20001) - 10000;
    }
    // The table is global, so later tests in the same process need the old values back.
    ~RandomPieceSquare() { std::memcpy(piece_square, saved, sizeof saved); }
};

}  // namespace

TEST(BoardOracle, TreesAgreeWithTheMailboxGenerator) {
    // Must stand before set_up, so that the score computed there and the later updates use the
    // same table. The destructor also runs on the early return below.
    RandomPieceSquare random_pst;
    struct Case {
        const char* fen;
        int depth;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        // Castling through, into and out of check.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3},
        {"r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1", 2},
        {"r3k2r/8/8/8/8/8/6q1/R3K2R w KQkq - 0 1", 2},
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", 2},
        {"r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 0 1", 2},
        // En passant with pins, in check and giving check.
        {"8/8/8/K2pP2q/8/8/8/7k w - d6 0 1", 3},
        {"8/8/8/2k5/3Pp3/8/8/4K2R b K d3 0 1", 3},
        {"4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", 3},
        {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 3},
        {"8/8/3k4/3Pp3/8/8/8/4K3 w - e6 0 1", 3},
        // Promotions with captures and checks, both sides.
        {"r1n1k3/1P6/8/8/8/8/1p6/R1N1K3 w - - 0 1", 3},
        {"2r1k3/3P4/8/8/8/8/3p4/2R1K3 b - - 0 1", 3},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3},
        // Double checks and discovered checks.
        {"4k3/8/8/8/8/5n2/4r3/4K3 w - - 0 1", 3},
        {"4k3/8/8/1b6/8/8/8/R3K2r w Q - 0 1", 2},
        {"3k4/8/8/8/8/8/3r4/R2KR3 w - - 0 1", 3},
    };
    // A scaled-down run walks one ply less, for example 3 instead of 4. The max below still leaves
    // at least one move to make and unmake.
    const int sanitizer_cut = LOOP_SCALE > 1 ? 1 : 0;
    for (const Case& c : cases) {
        // Exchanging the colours puts the same tactics through the make and unmake functions of
        // the other side.
        for (const std::string& fen : {std::string(c.fen), flip_fen(c.fen)}) {
            set_up(fen);
            compute_attack_info();
            Walk w;
            walk(std::max(1, c.depth - sanitizer_cut), w, " " + fen + ":");
            if (HasFatalFailure()) return;
        }
    }
}

TEST(BoardOracle, NullMoveRestoresAndClearsCheckers) {
    set_up("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    compute_attack_info();
    // Planted before the snapshot, so make_null_move must clear it in the new record and
    // unmake_null_move must bring it back.
    current_ply->white_king_checkers = 1;  // stale values must not survive
    current_ply->eval = 40;
    Snapshot before;
    before.take();
    const uint64_t key = current_ply->key;
    const uint64_t nulls = nodes_null_moves;
    make_null_move();
    // The side term toggles and the e-file en-passant term drops out. No piece or castling term
    // changes.
    EXPECT_EQ(current_ply->key, key ^ hash_key_side ^ hash_key_ep[4]);
    EXPECT_EQ(current_ply->ep_square, 0);
    EXPECT_EQ(current_ply->white_king_checkers | current_ply->black_king_checkers, 0u);
    // The evaluation changes sign with the side to move and loses 5 more: -40 - 5 = -45.
    EXPECT_EQ(current_ply->eval, -45);
    EXPECT_EQ(current_ply->move, NULL_MOVE);
    // No piece has moved, so the attack set is carried over from the previous record.
    EXPECT_EQ(current_ply->white_attacks, (current_ply - 1)->white_attacks);
    EXPECT_EQ(repetition_keys[repetition_top], current_ply->key);
    EXPECT_EQ(nodes_null_moves, nulls + 1);
    EXPECT_EQ(position.side_to_move, 1);
    unmake_null_move();
    before.expect_restored("null move");
    EXPECT_EQ(current_ply->key, key);
}

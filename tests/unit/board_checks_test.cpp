// The checking-move generators: at every node of small trees the written
// list equals, entry for entry, the checks that the rules promise, found by
// making every generated move and looking at the enemy king; worked cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/make.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/pseudo_legal.h"
#include "board/state.h"
#include "board/tables.h"
#include "board_node_walk.h"
#include "board_test_util.h"

using namespace board_test;

namespace {

MoveListEntry* gen_checks_for_side_to_move(MoveListEntry* list, MoveListEntry* end, Bitboard mask) {
    return position.side_to_move ? gen_checks_white(list, end, mask) : gen_checks_black(list, end, mask);
}

std::vector<MoveListEntry> written(Bitboard mask) {
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_checks_for_side_to_move(list, list + MOVE_LIST_SIZE, mask);
    std::vector<MoveListEntry> out;
    for (const MoveListEntry* e = list; *e; ++e) out.push_back(*e);
    return out;
}

std::string texts(const std::vector<MoveListEntry>& moves) {
    std::string s;
    for (MoveListEntry e : moves) {
        char text[8];
        s += (s.empty() ? "" : " ") + std::string(move_to_text(Move(e & ENTRY_MOVE_MASK), text));
    }
    return s;
}

bool listed(const std::vector<MoveListEntry>& moves, const char* move) {
    return std::count(moves.begin(), moves.end(), MoveListEntry(make_move_bits(sq(move), sq(move + 2))));
}

// A generated move with what making it shows.
struct Probe {
    Move move;
    bool direct;      // the moved piece checks
    bool discovered;  // another piece checks
};

std::vector<Probe> probe_generated_moves() {
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    const bool white = position.side_to_move;
    std::vector<Probe> out;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        if (move_kind(m) != MOVE_NORMAL) continue;
        if (white) make_move_white(m);
        else make_move_black(m);
        compute_attack_info();
        const Bitboard checkers = white ? current_ply->black_king_checkers : current_ply->white_king_checkers;
        unmake_last_move(m);
        out.push_back({m, (checkers & square_bb(move_to(m))) != 0, (checkers & ~square_bb(move_to(m))) != 0});
    }
    return out;
}

// The list the rules promise, in their order: (step, first key, second key).
std::vector<MoveListEntry> promised(const std::vector<Probe>& probes, Bitboard mask) {
    const bool white = position.side_to_move;
    const PlyState* st = current_ply;
    const PieceCode* board = position.board;
    const Bitboard* bb = position.piece_bb;
    const int own = white ? 0 : 8, enemy = 8 - own, up = white ? 8 : -8;
    const int k = white ? position.black_king_square : position.white_king_square;
    const Bitboard blockers = white ? st->white_line_blockers : st->black_line_blockers;
    const Bitboard enemy_attacks = white ? st->black_attacks : st->white_attacks;
    const Bitboard own_attacks = white ? st->white_attacks : st->black_attacks;
    std::vector<std::tuple<int, int, int, Move>> keyed;
    for (const Probe& p : probes) {
        const int f = move_from(p.move), t = move_to(p.move);
        const int kind = board[f] & 7;
        const bool in_d = !(mask & square_bb(t));
        const bool push = kind == WHITE_PAWN && file_of(f) == file_of(t);
        if (p.discovered && kind != WHITE_QUEEN) {
            bool promised_here = in_d || push;
            if (kind == WHITE_KING) {
                const Bitboard off = (orthogonals_through[k] & square_bb(f)) ? off_orthogonals[k] : off_diagonals[k];
                promised_here = in_d && !(enemy_attacks & square_bb(t)) && (off & square_bb(t));
            }
            int order = t;
            if (kind == WHITE_PAWN) order = push ? (t == f + up ? 0 : 1) : (file_of(t) > file_of(f) ? 2 : 3);
            if (promised_here) keyed.emplace_back(1, f, order, p.move);
        }
        if (!p.direct) continue;
        if (kind == WHITE_PAWN && !push && in_d) keyed.emplace_back(2, file_of(t) > file_of(f), t, p.move);
        const Bitboard pawn_guard = (white ? pawn_attackers_black[t] : pawn_attackers_white[t]) &
                                    bb[enemy + WHITE_PAWN] & ~blockers;
        const Bitboard knight_guard = knight_attacks[t] & bb[enemy + WHITE_KNIGHT] & ~blockers;
        const bool see = white ? see_ok_white(p.move) : see_ok_black(p.move);
        int step = 0;
        bool guarded = pawn_guard != 0;
        if (kind == WHITE_QUEEN) step = 3, guarded |= knight_guard != 0;
        if (kind == WHITE_ROOK) step = 4, guarded |= knight_guard != 0;
        if (kind == WHITE_LIGHT_BISHOP || kind == WHITE_DARK_BISHOP) step = 5;
        if (kind == WHITE_KNIGHT) step = 6;
        if (step && in_d && !guarded && see) keyed.emplace_back(step, f, t, p.move);
        if (push) {
            const bool backed = (own_attacks & square_bb(t)) ||
                                (line_lookup(LINE_FILE, f, position.occupied_rot90) &
                                 (bb[own + WHITE_ROOK] | bb[own + WHITE_QUEEN]));
            if (backed && see) keyed.emplace_back(7, t == k - up + 1 ? 0 : 1, 0, p.move);
        }
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<MoveListEntry> out;
    for (const auto& e : keyed) out.push_back(std::get<3>(e));
    return out;
}

}  // namespace

TEST(BoardChecks, ListsExactlyThePromisedChecksAtTreeNodes) {
    Rng rng(4242);
    int nodes = 0, entries = 0, counter = 0;
    std::vector<TreeCase> trees = tactical_trees();
    trees.insert(trees.end(), checking_trees().begin(), checking_trees().end());
    for (const TreeCase& c : trees) {
        for (const std::string& fen : {std::string(c.fen), flip_fen(c.fen)}) {
            set_up(fen);
            compute_attack_info();
            walk_tree(std::min(c.depth, 2), [&] {
                const bool white = position.side_to_move;
                const PlyState* st = current_ply;
                if (white ? st->white_king_checkers : st->black_king_checkers) return;
                if (counter++ % LOOP_SCALE) return;
                ++nodes;
                const std::vector<Probe> probes = probe_generated_moves();
                const Bitboard enemy = position.piece_bb[white ? BLACK_PIECES : WHITE_PIECES];
                for (const Bitboard mask : {Bitboard(0), enemy, rng.next() & rng.next()}) {
                    const std::vector<MoveListEntry> list = written(mask);
                    ASSERT_EQ(texts(list), texts(promised(probes, mask))) << fen << " mask " << std::hex << mask;
                    for (MoveListEntry e : list) {
                        ASSERT_EQ(e & ~MoveListEntry(0xfff), 0u) << "a bare move of kind 0";
                        ASSERT_TRUE(white ? move_is_pseudo_legal_white(Move(e)) : move_is_pseudo_legal_black(Move(e)));
                    }
                    entries += int(list.size());
                }
            });
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(nodes, 1000 / LOOP_SCALE);
    EXPECT_GT(entries, 3000 / LOOP_SCALE);
}

TEST(BoardChecks, MaskDecidesOnCapturingKnightChecks) {
    for (bool flip : {false, true}) {
        const std::string fen = "4k3/8/3r4/1N6/8/8/8/4K3 w - - 0 1";
        set_up(flip ? flip_fen(fen) : fen);
        compute_attack_info();
        const Bitboard enemy = position.piece_bb[flip ? WHITE_PIECES : BLACK_PIECES];
        const char* capture = flip ? "b4d3" : "b5d6";
        const char* quiet = flip ? "b4c2" : "b5c7";
        EXPECT_FALSE(listed(written(enemy), capture));
        EXPECT_TRUE(listed(written(0), capture));
        EXPECT_TRUE(listed(written(enemy), quiet));
    }
}

TEST(BoardChecks, DiscoveringKnightListsEveryMoveThenItsDirectCheck) {
    // The d4 knight blocks the a4 rook: all its moves are written, without an
    // exchange test, then the pawn's checking capture, then the direct knight
    // check f3 a second time (f5 is defended by the g3 knight).
    const std::string fen = "8/8/8/8/R2N3k/6n1/7P/K7 w - - 0 1";
    set_up(fen);
    compute_attack_info();
    EXPECT_EQ(texts(written(0)), "d4c2 d4e2 d4b3 d4f3 d4b5 d4f5 d4c6 d4e6 h2g3 d4f3");
    EXPECT_EQ(texts(written(position.piece_bb[BLACK_PIECES])), "d4c2 d4e2 d4b3 d4f3 d4b5 d4f5 d4c6 d4e6 d4f3");
    EXPECT_EQ(texts(written(squares({"e6", "b3"}))), "d4c2 d4e2 d4f3 d4b5 d4f5 d4c6 h2g3 d4f3");
    set_up(flip_fen(fen));
    compute_attack_info();
    EXPECT_EQ(texts(written(0)), "d5c3 d5e3 d5b4 d5f4 d5b6 d5f6 d5c7 d5e7 h7g6 d5f6");
}

TEST(BoardChecks, WorkedCasesInBothColours) {
    struct Case {
        const char* fen;
        const char* move;
        bool listed;
    } cases[] = {
        // No push from the seventh rank and no capture onto the eighth.
        {"2n1n3/R2P3k/8/8/8/8/8/K7 w - - 0 1", "d7d8", false},
        {"2n1n3/R2P3k/8/8/8/8/8/K7 w - - 0 1", "d7c8", false},
        {"2n1n3/R2P3k/8/8/8/8/8/K7 w - - 0 1", "d7e8", false},
        // A queen check onto a square a pawn guards is never written, though
        // the exchange (queen for queen) would pass.
        {"4k3/5p2/4q3/8/8/8/4Q3/K7 w - - 0 1", "e2e6", false},
        {"4k3/8/4q3/8/8/8/4Q3/K7 w - - 0 1", "e2e6", true},
        // A knight guards against rook and queen checks, not against bishop
        // checks; a pinned pawn guards nothing.
        {"4k3/8/5n2/8/R3r3/8/8/K7 w - - 0 1", "a4e4", false},
        {"4k3/8/8/8/R3r3/8/8/K7 w - - 0 1", "a4e4", true},
        {"4k3/8/6n1/4q3/8/8/8/K3Q3 w - - 0 1", "e1e5", false},
        {"4k3/8/8/4q3/8/8/8/K3Q3 w - - 0 1", "e1e5", true},
        {"4k3/5b2/7n/8/8/1B6/8/K7 w - - 0 1", "b3f7", true},
        {"4k3/3p4/8/1B6/8/8/Q7/K7 w - - 0 1", "a2e6", true},
        // Checking pushes: backed by a piece attacking the square or by a
        // rook behind the pawn, and only then.
        {"8/7B/4k3/8/5P2/8/8/K7 w - - 0 1", "f4f5", true},
        {"8/8/4k3/8/5P2/8/8/K7 w - - 0 1", "f4f5", false},
        {"8/8/4k3/8/5P2/8/8/K4R2 w - - 0 1", "f4f5", true},
        {"8/8/8/4k3/8/8/5P2/K4R2 w - - 0 1", "f2f4", true},
        {"8/8/8/4k1p1/8/8/5P2/K4R2 w - - 0 1", "f2f4", false},
        // A push that discovers is written whatever the mask holds, but the
        // pawn never takes the king.
        {"8/8/8/4k3/3P4/8/1B6/K7 w - - 0 1", "d4d5", true},
        {"8/8/8/4k3/3P4/8/1B6/K7 w - - 0 1", "d4e5", false},
        // A pawn on its own first rank stays, even as a discovering piece.
        {"7K/8/8/8/8/8/8/kP5R w - - 0 1", "b1b2", false},
        {"7K/8/8/8/8/8/8/kP5R w - - 0 1", "b1b3", false},
    };
    for (const Case& c : cases) {
        const Move m = make_move_bits(sq(c.move), sq(c.move + 2));
        set_up(c.fen);
        compute_attack_info();
        EXPECT_EQ(listed(written(0), c.move), c.listed) << c.fen << " " << c.move << ": " << texts(written(0));
        // Under a full mask only pushes remain.
        const bool push = (position.board[move_from(m)] & 7) == WHITE_PAWN && file_of(move_from(m)) == file_of(move_to(m));
        EXPECT_EQ(listed(written(~Bitboard(0)), c.move), c.listed && push) << c.fen << " " << c.move << " under a full mask";
        set_up(flip_fen(c.fen));
        compute_attack_info();
        const std::string flipped = {c.move[0], char('1' + '8' - c.move[1]), c.move[2], char('1' + '8' - c.move[3])};
        EXPECT_EQ(listed(written(0), flipped.c_str()), c.listed) << flip_fen(c.fen) << " " << flipped;
    }
}

TEST(BoardChecks, FullListsStayInsideTheirRoom) {
    // Many discovered checks: the d4 knight and the rook of a long line.
    set_up("8/8/8/8/R2N3k/8/8/K7 w - - 0 1");
    compute_attack_info();
    MoveListEntry list[6];
    std::fill(list, list + 6, 0xdeadbeefu);
    MoveListEntry* end = gen_checks_white(list, list + 4, 0);
    EXPECT_EQ(end, list + 3);
    EXPECT_EQ(*end, 0u);
    EXPECT_EQ(list[4], 0xdeadbeefu);
    EXPECT_EQ(list[5], 0xdeadbeefu);
}

// The static exchange test: worked cases (both colours), a brute-force
// exchange on a copy of the board compared on many generated moves, and
// mirror symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/perft.h"
#include "board/state.h"
#include "board_node_walk.h"
#include "board_test_util.h"

using namespace board_test;

namespace {

Move parse_move(const char* text, int kind = MOVE_NORMAL) { return make_move_bits(sq(text), sq(text + 2), kind); }

Move flip_move(Move m) { return make_move_bits(move_from(m) ^ 56, move_to(m) ^ 56, move_kind(m)); }

bool see_for_side_to_move(Move m) { return position.side_to_move ? see_ok_white(m) : see_ok_black(m); }

// ---- Brute force, written only for this test --------------------------------
// The exchange played out on a copy of the board: each side captures with its
// least valuable attacker (the lowest square among equals), each is free to
// stop, and a king captures only when nothing of the other side then attacks
// the square. Pins are not considered. Attacks are found by walking rays.
int exchange_value(PieceCode c) {
    static const int values[8] = {0, 100, 325, 0, 325, 325, 500, 975};
    return values[c & 7];
}

bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// The attackers of sq of one colour, as a bitboard, over a mailbox board.
Bitboard mailbox_attackers(const PieceCode* b, int sq, bool white) {
    const int colour = white ? 0 : 8;
    const int f = file_of(sq), r = rank_of(sq);
    Bitboard out = 0;
    auto is = [&](int ff, int rr, int kind) {
        return on_board(ff, rr) && b[8 * rr + ff] == PieceCode(colour + kind);
    };
    auto add = [&](int ff, int rr) { out |= square_bb(8 * rr + ff); };
    const int pawn_rank = white ? r - 1 : r + 1;
    for (int df : {-1, 1})
        if (is(f + df, pawn_rank, WHITE_PAWN)) add(f + df, pawn_rank);
    static const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : jumps)
        if (is(f + j[0], r + j[1], WHITE_KNIGHT)) add(f + j[0], r + j[1]);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr) continue;
            if (is(f + df, r + dr, WHITE_KING)) add(f + df, r + dr);
            const bool diagonal = df && dr;
            for (int ff = f + df, rr = r + dr; on_board(ff, rr); ff += df, rr += dr) {
                const PieceCode c = b[8 * rr + ff];
                if (!c) continue;
                const int kind = c & 7;
                const bool slides = kind == WHITE_QUEEN || (diagonal ? kind == WHITE_LIGHT_BISHOP || kind == WHITE_DARK_BISHOP
                                                                     : kind == WHITE_ROOK);
                if ((c & 8) == colour && slides) add(ff, rr);
                break;
            }
        }
    return out;
}

int least_valuable(const PieceCode* b, Bitboard attackers) {
    static const int order[6] = {1, 2, 4, 6, 7, 3};  // pawn, knight, bishop, rook, queen, king
    for (int kind : order)
        for (Bitboard a = attackers; a; a &= a - 1) {
            const int s = lowest_square(a);
            const int k = b[s] & 7;
            if (k == kind || (kind == 4 && k == 5)) return s;
        }
    return -1;
}

bool brute_force_see_ok(Move m) {
    PieceCode b[64];
    std::copy(position.board, position.board + 64, b);
    const int from = move_from(m), to = move_to(m);
    bool white_captures = !position.side_to_move;
    int gain[64];
    int d = 0;
    gain[0] = exchange_value(b[to]);
    const bool king_moves = (b[from] & 7) == WHITE_KING;
    int on_square = exchange_value(b[from]);
    b[to] = b[from];
    b[from] = EMPTY;
    if (king_moves && mailbox_attackers(b, to, white_captures)) return false;
    for (;;) {
        const int s = least_valuable(b, mailbox_attackers(b, to, white_captures));
        if (s < 0) break;
        PieceCode after[64];
        std::copy(b, b + 64, after);
        after[to] = after[s];
        after[s] = EMPTY;
        if ((b[s] & 7) == WHITE_KING && mailbox_attackers(after, to, !white_captures)) break;
        ++d;
        gain[d] = on_square - gain[d - 1];
        on_square = exchange_value(b[s]);
        std::copy(after, after + 64, b);
        white_captures = !white_captures;
    }
    for (; d > 0; --d) gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
    return gain[0] >= -60;
}

// Whether the brute force and the test should agree on m: no pins or
// discovered lines anywhere (the test knows only the opponent's pins and
// keeps pieces on their squares), no side in check, and no pawn that could
// capture on the square with a slider behind it (the test adds x-rays only
// behind sliders and the mover).
bool comparable(Move m) {
    const PlyState* st = current_ply;
    if (move_kind(m) != MOVE_NORMAL) return false;
    if (st->white_line_blockers | st->black_line_blockers) return false;
    if (st->white_king_checkers | st->black_king_checkers) return false;
    const int to = move_to(m), from = move_from(m);
    const Bitboard pawns = (position.piece_bb[WHITE_PAWN] & pawn_attackers_white[to]) |
                           (position.piece_bb[BLACK_PAWN] & pawn_attackers_black[to]);
    for (Bitboard p = pawns & ~square_bb(from); p; p &= p - 1) {
        const int s = lowest_square(p);
        const int df = file_of(s) - file_of(to), dr = rank_of(s) - rank_of(to);
        for (int f = file_of(s) + df, r = rank_of(s) + dr; on_board(f, r); f += df, r += dr) {
            const PieceCode c = position.board[8 * r + f];
            if (!c) continue;
            if ((c & 7) == WHITE_QUEEN || (c & 7) == WHITE_LIGHT_BISHOP || (c & 7) == WHITE_DARK_BISHOP) return false;
            break;
        }
    }
    return true;
}

// Random positions with the pieces crowded around one square, so that many
// moves meet several attackers and defenders. The side not to move is never
// in check.
bool random_position(Rng& rng, std::string* fen_out = nullptr) {
    char cells[64];
    std::fill(cells, cells + 64, '.');
    auto free_square = [&](int centre, bool crowd, bool pawn) {
        for (int tries = 0;; ++tries) {
            int s;
            if (crowd && tries < 50) {
                const int f = file_of(centre) + rng.below(5) - 2, r = rank_of(centre) + rng.below(5) - 2;
                if (!on_board(f, r)) continue;
                s = 8 * r + f;
            } else {
                s = rng.below(64);
            }
            if (cells[s] != '.' || (pawn && (rank_of(s) == 0 || rank_of(s) == 7))) continue;
            return s;
        }
    };
    const int wk = rng.below(64);
    int bk;
    do bk = rng.below(64);
    while (std::abs(file_of(bk) - file_of(wk)) <= 1 && std::abs(rank_of(bk) - rank_of(wk)) <= 1);
    cells[wk] = 'K';
    cells[bk] = 'k';
    const int centre = 8 * (1 + rng.below(6)) + 1 + rng.below(6);
    const int pieces = 4 + rng.below(14);
    static const char kinds[] = "PPPPNNBBRRQ";
    for (int i = 0; i < pieces; ++i) {
        char c = kinds[rng.below(11)];
        if (rng.below(2)) c = char(c - 'A' + 'a');
        cells[free_square(centre, rng.below(4) != 0, c == 'P' || c == 'p')] = c;
    }
    std::string fen;
    for (int r = 7; r >= 0; --r) {
        int run = 0;
        for (int f = 0; f < 8; ++f) {
            const char c = cells[8 * r + f];
            if (c == '.') {
                ++run;
                continue;
            }
            if (run) fen += char('0' + run);
            run = 0;
            fen += c;
        }
        if (run) fen += char('0' + run);
        if (r) fen += '/';
    }
    fen += rng.below(2) ? " w - - 0 1" : " b - - 0 1";
    set_up(fen);
    compute_attack_info();
    if (fen_out) *fen_out = fen;
    const PlyState* st = current_ply;
    return !(position.side_to_move ? st->black_king_checkers : st->white_king_checkers);
}

std::vector<Move> generated_moves() {
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    std::vector<Move> moves;
    for (const MoveListEntry* e = list; *e; ++e) moves.push_back(Move(*e & ENTRY_MOVE_MASK));
    return moves;
}

std::string describe(Move m) {
    const char t[] = {char('a' + file_of(move_from(m))), char('1' + rank_of(move_from(m))),
                      char('a' + file_of(move_to(m))), char('1' + rank_of(move_to(m))), 0};
    return t;
}

}  // namespace

TEST(BoardExchange, WorkedCasesInBothColours) {
    struct Case {
        const char* fen;
        const char* move;
        int kind;
        bool ok;
    } cases[] = {
        // A knight takes a pawn that a pawn defends: the quick reject.
        {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 0, false},
        // A rook takes a knight defended once by a bishop, with and without
        // a pawn of its own backing the square.
        {"4k3/5b2/8/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", 0, false},
        {"4k3/5b2/8/3n4/4P3/8/8/3RK3 w - - 0 1", "d1d5", 0, true},
        // A quiet pawn move onto a square a pawn attacks, defended and not.
        {"4k3/8/4p3/8/2PP4/8/8/4K3 w - - 0 1", "d4d5", 0, true},
        {"4k3/8/4p3/8/3P4/8/8/4K3 w - - 0 1", "d4d5", 0, false},
        // A queen takes a pawn that only the king defends: safe only when a
        // rook also attacks the square.
        {"4k3/4p3/8/8/8/Q7/8/4RK2 w - - 0 1", "a3e7", 0, true},
        {"4k3/4p3/8/8/8/Q7/8/5K2 w - - 0 1", "a3e7", 0, false},
        // King moves: any attacker of the destination fails it, also the
        // rook that sees the square behind the king once it has stepped.
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1d2", 0, true},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1d1", 0, false},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1f1", 0, false},
        // A pinned knight is no defender of a square off its pin line.
        {"4k3/8/4n3/8/8/2K5/4R3/8 w - - 0 1", "c3d4", 0, true},
        // The rook pinned on the e-file: no defender of d6, a defender of e5.
        {"4k3/8/4r3/8/2N5/8/8/4R1K1 w - - 0 1", "c4d6", 0, true},
        {"4k3/8/4r3/8/2N5/8/8/6K1 w - - 0 1", "c4d6", 0, false},
        {"4k2b/8/4r3/8/2N5/8/8/4R1K1 w - - 0 1", "c4e5", 0, false},
        // When the mover is the pinning slider the pinned piece defends
        // wherever it attacks.
        {"k7/8/2b5/8/4Q3/8/8/6K1 w - - 0 1", "e4a4", 0, false},
        {"k7/8/2b5/8/3NQ3/8/8/6K1 w - - 0 1", "d4b5", 0, true},
        // X-rays: the rook behind the capturing queen is there from the
        // start; the queen behind the defending rook joins after it.
        {"7k/3r4/8/3r4/8/8/3Q4/3R2K1 w - - 0 1", "d2d5", 0, true},
        {"3q3k/3r4/8/3r4/8/8/3Q4/3R2K1 w - - 0 1", "d2d5", 0, false},
        {"7k/3r4/8/3r4/8/8/3Q4/6K1 w - - 0 1", "d2d5", 0, false},
        // En passant counts as a move onto an empty square, whatever its kind.
        {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", MOVE_EN_PASSANT, false},
        {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0, false},
        // An even trade defended by the enemy passes, also when both sides
        // have more attackers behind.
        {"4k3/8/2p5/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 0, true},
        {"4k3/5b2/2p5/3r4/8/8/Q7/3RK3 w - - 0 1", "d1d5", 0, true},
        // Both kings attack the square: the enemy king cannot recapture.
        {"8/8/8/3k4/4p3/5K2/8/4R3 w - - 0 1", "e1e4", 0, true},
        {"8/8/8/3k4/4p3/8/8/4R2K w - - 0 1", "e1e4", 0, false},
        // The own king recaptures only when nothing defends the square.
        {"4k3/8/4K3/3p4/1n6/4N3/8/8 w - - 0 1", "e3d5", 0, true},
        {"b3k3/8/4K3/3p4/1n6/4N3/8/8 w - - 0 1", "e3d5", 0, false},
        // A promotion is judged as a pawn move.
        {"3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7d8", MOVE_PROMOTE_QUEEN, true},
        {"4k3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7c8", MOVE_PROMOTE_QUEEN, true},
    };
    for (const Case& c : cases) {
        const Move m = parse_move(c.move, c.kind);
        set_up(c.fen);
        compute_attack_info();
        EXPECT_EQ(see_ok_white(m), c.ok) << c.fen << " " << c.move;
        // Only origin and destination are read: the key bits of an entry
        // change nothing.
        EXPECT_EQ(see_ok_white(m | 0xffff8000u), c.ok) << c.fen << " " << c.move;
        set_up(flip_fen(c.fen));
        compute_attack_info();
        EXPECT_EQ(see_ok_black(flip_move(m)), c.ok) << flip_fen(c.fen) << " " << c.move;
    }
}

TEST(BoardExchange, PinsAreReadFromThePositionNotFromStaleSliderEntries) {
    // The pinner of the c6 bishop is the e4 queen; a slider entry left over
    // from another position must not change that.
    set_up("k7/8/2b5/8/3NQ3/8/8/6K1 w - - 0 1");
    compute_attack_info();
    ASSERT_TRUE(current_ply->white_line_blockers & squares({"c6"}));
    const Move knight = parse_move("d4b5"), queen = parse_move("e4a4");
    blocker_slider_white[sq("c6")] = Square(sq("d4"));
    EXPECT_TRUE(see_ok_white(knight));
    EXPECT_FALSE(see_ok_white(queen));
    blocker_slider_white[sq("c6")] = Square(sq("a1"));
    EXPECT_TRUE(see_ok_white(knight));
    EXPECT_FALSE(see_ok_white(queen));

    set_up(flip_fen("k7/8/2b5/8/3NQ3/8/8/6K1 w - - 0 1"));
    compute_attack_info();
    blocker_slider_black[sq("c3")] = Square(sq("d5"));
    EXPECT_TRUE(see_ok_black(flip_move(knight)));
    blocker_slider_black[sq("c3")] = Square(sq("h8"));
    EXPECT_FALSE(see_ok_black(flip_move(queen)));
}

TEST(BoardExchange, AgreesWithABruteForceExchange) {
    Rng rng(20261226);
    // Moves onto squares the enemy attacks are the ones that say something.
    int contested = 0, passed = 0;
    const int positions = 6000 / LOOP_SCALE;
    for (int i = 0; i < positions; ++i) {
        if (!random_position(rng)) continue;
        const Bitboard enemy_attacks = position.side_to_move ? current_ply->black_attacks : current_ply->white_attacks;
        for (Move m : generated_moves()) {
            if (!comparable(m)) continue;
            const bool expected = brute_force_see_ok(m);
            ASSERT_EQ(see_for_side_to_move(m), expected) << "move " << describe(m) << " side " << int(position.side_to_move);
            if (enemy_attacks & square_bb(move_to(m))) {
                ++contested;
                passed += expected;
            }
        }
    }
    EXPECT_GT(contested, 8000 / LOOP_SCALE);
    EXPECT_GT(passed, contested / 5);
    EXPECT_LT(passed, contested * 4 / 5);
}

TEST(BoardExchange, MirroredPositionsGiveTheSameAnswers) {
    Rng rng(77);
    auto compare_mirrored = [](const std::string& fen) {
        set_up(fen);
        compute_attack_info();
        const std::vector<Move> moves = generated_moves();
        std::vector<bool> answers;
        for (Move m : moves) answers.push_back(see_for_side_to_move(m));
        set_up(flip_fen(fen));
        compute_attack_info();
        for (size_t i = 0; i < moves.size(); ++i)
            ASSERT_EQ(see_for_side_to_move(flip_move(moves[i])), answers[i]) << fen << " " << describe(moves[i]);
    };
    const int positions = 1500 / LOOP_SCALE;
    for (int i = 0; i < positions; ++i) {
        std::string fen;
        if (!random_position(rng, &fen)) continue;
        compare_mirrored(fen);
        if (HasFatalFailure()) return;
    }
    for (const TreeCase& c : tactical_trees()) {
        compare_mirrored(c.fen);
        if (HasFatalFailure()) return;
    }
}

// King-and-pawn endings: exact scores of king and pawn against king, the
// rook-pawn and pawnless draws, the race bonuses, what every exit stores,
// the maps and checkers, colour-flip symmetry, move trees through the
// endings, and set-ups that break the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make.h"
#include "board/perft.h"
#include "board/state.h"
#include "board/tables.h"
#include "board_test_util.h"
#include "eval/evaluate.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/pawn_endings.h"
#include "eval/piece_square.h"
#include "eval/score.h"
#include "eval_driver_util.h"

namespace {

using board_test::flip_bb;
using board_test::flip_fen;
using board_test::LOOP_SCALE;
using board_test::Rng;
using board_test::sq;
using eval_test::set_up_as_child;
using eval_test::set_up_cold;

// The endgame half of the piece-square sum, added up afresh from the board.
int endgame_pst_of_board() {
    PackedScore sum = 0;
    for (int s = 0; s < 64; ++s)
        if (position.board[s]) sum += piece_square[position.board[s]][s];
    return score_endgame(sum);
}

int king_distance(int a, int b) {
    return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
}

// What every pawn-ending exit leaves in the record besides the score.
void expect_stored_like_every_exit(const std::string& fen) {
    const PlyState* st = current_ply;
    const int32_t white_view = position.side_to_move ? st->eval : -st->eval;
    EXPECT_EQ(st->positional, white_view - material_score().value) << fen;
    EXPECT_EQ(st->lazy_count, 0) << fen;
    EXPECT_EQ(st->white_line_blockers, 0u) << fen;
    EXPECT_EQ(st->black_line_blockers, 0u) << fen;
}

void expect_maps_of_position(const std::string& fen) {
    const PlyState saved = *current_ply;
    compute_attack_info();
    EXPECT_EQ(saved.white_attacks, current_ply->white_attacks) << fen;
    EXPECT_EQ(saved.black_attacks, current_ply->black_attacks) << fen;
    EXPECT_EQ(saved.white_king_checkers, current_ply->white_king_checkers) << fen;
    EXPECT_EQ(saved.black_king_checkers, current_ply->black_king_checkers) << fen;
    EXPECT_EQ(saved.white_line_blockers, current_ply->white_line_blockers) << fen;
    EXPECT_EQ(saved.black_line_blockers, current_ply->black_line_blockers) << fen;
    *current_ply = saved;
}

// The score of a won king-and-pawn ending from the side to move's view:
// 75 per rank the pawn has come, 250, and the endgame piece-square sum.
int32_t won_kpk_score(int pawn_relative_rank, bool pawn_side_to_move) {
    const int lead = 75 * pawn_relative_rank + 250;
    const int pst = position.side_to_move ? endgame_pst_of_board() : -endgame_pst_of_board();
    return (pawn_side_to_move ? lead : -lead) + pst;
}

// Scores before the rules that settle a lead: the scaled material and
// endgame pawn structure and piece-square sum, side to move's view.
int32_t unsettled_score() {
    const PlyState* st = current_ply;
    const PawnEntry& entry = pawn_hash_entry(st->pawn_key);
    EXPECT_EQ(entry.key, st->pawn_key);
    const MaterialScore m = material_score();
    const int32_t white_view = m.scale * (m.value + score_endgame(entry.score + st->pst_score)) / 128;
    return position.side_to_move ? white_view : -white_view;
}

TEST(PawnEndings, KingAndPawnWorkedPositions) {
    struct Case {
        const char* what;
        const char* fen;
        int won_rank;  // the pawn's rank counted from its own side, -1 when drawn
        bool pawn_side_to_move;
    };
    const Case cases[] = {
        {"e6 e7 / e8, white to move", "4k3/4P3/4K3/8/8/8/8/8 w - - 0 1", 6, true},
        {"e6 e7 / e8, black to move: stalemate", "4k3/4P3/4K3/8/8/8/8/8 b - - 0 1", -1, false},
        {"e5 e4 / e7, white to move", "8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", -1, true},
        {"e5 e4 / e7, black to move", "8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", 3, false},
        {"a4 b7 / a6: the rook promotion wins", "8/1P6/k7/8/K7/8/8/8 w - - 0 1", 6, true},
        {"a6 a7 / a8, white to move", "k7/P7/K7/8/8/8/8/8 w - - 0 1", -1, true},
        {"a6 a7 / a8, black to move", "k7/P7/K7/8/8/8/8/8 b - - 0 1", -1, false},
        {"black d3 d2 / d1, black to move", "8/8/8/8/8/3k4/3p4/3K4 b - - 0 1", 6, true},
        {"black d3 d2 / d1, white to move", "8/8/8/8/8/3k4/3p4/3K4 w - - 0 1", -1, false},
        {"black d4 d5 / d2, white to move", "8/8/8/3p4/3k4/8/3K4/8 w - - 0 1", 3, false},
        {"black d4 d5 / d2, black to move", "8/8/8/3p4/3k4/8/3K4/8 b - - 0 1", -1, true},
        {"the pawn side's king far behind", "8/8/8/8/8/5k2/P7/7K w - - 0 1", -1, true},
        {"a passed pawn the king cannot catch", "K7/8/8/8/8/k7/7P/8 w - - 0 1", 1, true},
        // Won although the estimate, with the white king in the corner, is
        // a little below 0; likewise for black.
        {"won with a negative estimate", "8/8/8/3k4/8/8/5P2/7K w - - 0 1", 1, true},
        {"won with a negative estimate, black", "k7/2p5/8/8/4K3/8/8/8 b - - 0 1", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_up_cold(c.fen);
        ASSERT_EQ(current_ply->material_flags & MATERIAL_FLAG_CLASS, MATERIAL_CLASS_KPK);
        const int32_t expected = c.won_rank < 0 ? 0 : won_kpk_score(c.won_rank, c.pawn_side_to_move);
        EXPECT_EQ(current_ply->eval, expected);
        expect_stored_like_every_exit(c.fen);
    }
    // Those two are won although their estimates are not above 0.
    for (const char* fen : {"8/8/8/3k4/8/8/5P2/7K w - - 0 1", "k7/2p5/8/8/4K3/8/8/8 b - - 0 1"}) {
        set_up_cold(fen);
        EXPECT_LE(unsettled_score(), 0) << fen;
        EXPECT_GT(current_ply->eval, 0) << fen;
    }
    // A black pawn is probed on the board turned round: d2 with the kings on
    // d3 and d1 is e7 with the kings on e6 and e8.
    EXPECT_TRUE(kpk_probe_pawn_side_to_move(sq("e6"), sq("e8"), sq("e7")));
    EXPECT_EQ(kpk_mirror(sq("d2")), sq("e7"));
}

// Over many placements of king and pawn against king, each colour and each
// side to move, the score is the bitbase's verdict: the won score or 0,
// whatever the estimate before the verdict.
TEST(PawnEndings, KingAndPawnFollowsTheBitbases) {
    Rng rng(3108);
    const int n = 6000 / LOOP_SCALE;
    int won = 0;
    for (int i = 0; i < n; ++i) {
        char board[64];
        std::memset(board, 0, sizeof board);
        const int pawn = 8 + rng.below(48);
        int wk, bk;
        do {
            wk = rng.below(64);
            bk = rng.below(64);
        } while (wk == pawn || bk == pawn || king_distance(wk, bk) <= 1);
        const bool white_pawn = rng.below(2);
        const bool white_to_move = rng.below(2);
        // A pawn attacking the king of the side not to move cannot occur.
        const int ahead = white_pawn ? 8 : -8;
        const int defending_king = white_pawn ? bk : wk;
        if (white_pawn == white_to_move && king_distance(pawn + ahead, defending_king) == 1 &&
            rank_of(defending_king) == rank_of(pawn + ahead) && file_of(defending_king) != file_of(pawn)) {
            --i;
            continue;
        }
        board[wk] = 'K';
        board[bk] = 'k';
        board[pawn] = white_pawn ? 'P' : 'p';
        const std::string fen = eval_test::placement_to_fen(board, white_to_move ? "w - - 0 1" : "b - - 0 1");
        eval_test::set_up_cold_legal(fen);
        const bool pawn_side_to_move = white_pawn == white_to_move;
        const int attacker = white_pawn ? wk : kpk_mirror(bk);
        const int defender = white_pawn ? bk : kpk_mirror(wk);
        const int probed = white_pawn ? pawn : kpk_mirror(pawn);
        const bool bit = pawn_side_to_move ? kpk_probe_pawn_side_to_move(attacker, defender, probed)
                                           : kpk_probe_defender_to_move(attacker, defender, probed);
        const int relative = white_pawn ? rank_of(pawn) : 7 - rank_of(pawn);
        EXPECT_EQ(current_ply->eval, bit ? won_kpk_score(relative, pawn_side_to_move) : 0) << fen;
        won += bit;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(won, n / 4);
    EXPECT_LT(won, n);
}

TEST(PawnEndings, RacesAndDraws) {
    struct Case {
        const char* what;
        const char* fen;
        int bonus;     // added to the unsettled score
        bool drawn;    // the score is 0 instead
    };
    const Case cases[] = {
        // c6 (rank index 5) outruns the black king; g4 (relative rank 4)
        // runs too, and no black pawn stands on ranks 1-3: 50 x 5 + 150.
        {"white runner a rank ahead, white to move", "8/8/2P5/8/6pk/8/8/K7 w - - 0 1", 400, false},
        // With black to move a lead of one rank is not enough for white.
        {"white runner a rank ahead, black to move", "8/8/2P5/8/6pk/8/8/K7 b - - 0 1", 0, false},
        // A black runner on b2 (relative rank 6) two ranks ahead of the
        // side to move's: 50 x 6 + 150 off white's score.
        {"black runner two ranks ahead, white to move", "7k/8/8/8/4P3/8/1p6/7K w - - 0 1", -450, false},
        // From black's view that is its own runner a rank and more ahead.
        {"black runner ahead, black to move", "7k/8/8/8/4P3/8/1p6/7K b - - 0 1", 450, false},
        // A white pawn on rank 6 or beyond stops the black bonus.
        {"black runner against a far white pawn", "5k2/8/4P3/8/8/8/1p6/7K w - - 0 1", 0, false},
        // With its own king in the queening zone a pawn runs wherever the
        // other king stands: e5 (rank index 4) is worth 50 x 4 + 150. With
        // black to move, a7 runs too but stays more than a rank behind.
        {"king in the queening zone", "k7/p2K4/8/4P3/8/8/8/8 w - - 0 1", 350, false},
        {"king in the queening zone, black to move", "k7/p2K4/8/4P3/8/8/8/8 b - - 0 1", -350, false},
        {"three h-pawns, black king on g7", "8/6k1/8/7P/8/7P/7P/4K3 w - - 0 1", 0, true},
        {"three h-pawns, black king on g7, black to move", "8/6k1/8/7P/8/7P/7P/4K3 b - - 0 1", 0, true},
        {"black a-pawns, white king on b2", "4k3/8/p7/p7/8/8/1K6/8 w - - 0 1", 0, true},
        {"h-pawns with the black king on f7", "8/5k2/8/7P/8/7P/8/4K3 w - - 0 1", 0, false},
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, true},
        {"bare kings, black to move", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, true},
        // The central king leads on the piece-square sum alone.
        {"the side ahead has no pawn", "k7/8/8/8/4K3/8/8/8 w - - 0 1", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_up_cold(c.fen);
        ASSERT_NE(current_ply->material_flags & MATERIAL_FLAG_CLASS, MATERIAL_CLASS_KPK);
        EXPECT_EQ(current_ply->eval, c.drawn ? 0 : unsettled_score() + c.bonus);
        expect_stored_like_every_exit(c.fen);
    }
    set_up_cold("k7/8/8/8/4K3/8/8/8 w - - 0 1");
    EXPECT_GT(unsettled_score(), 0);
}

// A draw stops the ending's rules, but the record is still stored in full:
// nothing from before the evaluation survives. Pawn endings never enter the
// cache and never touch the gain table.
TEST(PawnEndings, EveryExitStoresAndNothingIsCached) {
    const char* const fens[] = {
        "k7/P7/K7/8/8/8/8/8 w - - 0 1",          // king and pawn, drawn
        "4k3/8/8/8/8/8/8/4K3 b - - 0 1",         // bare kings
        "8/6k1/8/7P/8/7P/7P/4K3 w - - 0 1",     // rook pawns held
        "4k3/4P3/4K3/8/8/8/8/8 w - - 0 1",      // won
        "8/8/2P5/8/6pk/8/8/K7 w - - 0 1",       // a race
    };
    for (const char* fen : fens) {
        PlyState* parent = set_up_as_child(fen);
        parent->positional = 555;
        PlyState* st = current_ply;
        st->eval = 12345;
        st->positional = -777;
        st->lazy_count = 9;
        st->white_attacks = st->black_attacks = ~0ull;
        st->white_line_blockers = st->black_line_blockers = ~0ull;
        st->white_king_checkers = st->black_king_checkers = ~0ull;
        const int wk = position.white_king_square;
        const Move king_step = make_move_bits(wk, lowest_square(king_attacks[wk] & ~position.occupied));
        int16_t& cell = gain_table[gain_cell(WHITE_KING, king_step)];
        cell = 0;
        // A narrow window far from the parent's estimate: an ending is never
        // scored lazily either.
        evaluate(-1, 1, king_step);
        EXPECT_NE(st->eval, 12345) << fen;
        expect_stored_like_every_exit(fen);
        expect_maps_of_position(fen);
        EXPECT_EQ(cell, 0) << fen;
        EXPECT_NE(eval_cache[st->key & (EVAL_CACHE_SIZE - 1)] >> 16, st->key >> 16) << fen;
        const int32_t first = st->eval;
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, king_step);
        EXPECT_EQ(st->eval, first) << fen;
    }
}

// Random king-and-pawn positions: one pawn often (king and pawn against
// king), otherwise up to eight a side; sometimes more than eight, pawns on
// the edge ranks, kings side by side, or a missing king. Set-up reports
// errors for the bad ones, and only those are set up with the output
// captured (capturing is slow).
struct RandomEnding {
    std::string fen;
    bool reports_errors;
};

RandomEnding random_pawn_ending(Rng& rng) {
    char board[64];
    std::memset(board, 0, sizeof board);
    const int shape = rng.below(16);
    const int wk = rng.below(64);
    int bk = rng.below(64);
    while (bk == wk) bk = rng.below(64);
    if (shape != 15 || rng.below(2)) board[wk] = 'K';
    if (shape != 15 || !board[wk]) board[bk] = 'k';
    const bool edge = shape == 14;
    auto place = [&](char pawn, int count) {
        for (int i = 0, tries = 0; i < count && tries < 300; ++tries) {
            const int s = rng.below(64);
            if (board[s] || (!edge && (s < 8 || s >= 56))) continue;
            board[s] = pawn;
            ++i;
        }
    };
    if (shape < 6) {
        place(rng.below(2) ? 'P' : 'p', 1);
    } else if (shape == 13) {
        place('P', 9 + rng.below(6));
        place('p', rng.below(12));
    } else {
        place('P', rng.below(9));
        place('p', rng.below(9));
    }
    const bool white_to_move = rng.below(2);
    // The side to move attacking the other king is reported too.
    bool attacks_king = king_distance(wk, bk) <= 1;
    for (int s = 0; s < 64; ++s) {
        if (white_to_move && board[s] == 'P')
            attacks_king |= (file_of(s) > 0 && s + 7 == bk) || (file_of(s) < 7 && s + 9 == bk);
        if (!white_to_move && board[s] == 'p')
            attacks_king |= (file_of(s) < 7 && s - 7 == wk) || (file_of(s) > 0 && s - 9 == wk);
    }
    const int clock = rng.below(4) ? rng.below(20) : rng.below(256);
    return {eval_test::placement_to_fen(board, std::string(white_to_move ? "w" : "b") + " - - " +
                                                   std::to_string(clock) + " 1"),
            shape >= 13 || attacks_king};
}

TEST(PawnEndings, ColourFlipSymmetryAndMaps) {
    Rng rng(31081);
    const int n = 8000 / LOOP_SCALE;
    int nonzero = 0, kpk = 0;
    // Pawn endings never enter the evaluation cache, so it need not be
    // cleared for each set-up.
    eval_cache_clear();
    auto set_up = [](const RandomEnding& e, const std::string& fen) {
        if (e.reports_errors) board_test::set_up(fen);
        else parse_fen(fen.c_str());
    };
    for (int i = 0; i < n; ++i) {
        const RandomEnding ending = random_pawn_ending(rng);
        const std::string& fen = ending.fen;
        const std::string flipped = flip_fen(fen);
        set_up(ending, fen);
        expect_maps_of_position(fen);
        expect_stored_like_every_exit(fen);
        // A missing king's square reads a1 for either colour, so such a
        // position and its flipped twin are not mirror images.
        const bool both_kings = position.piece_bb[WHITE_KING] && position.piece_bb[BLACK_KING];
        const PlyState a = *current_ply;
        set_up(ending, flipped);
        expect_maps_of_position(flipped);
        const PlyState b = *current_ply;
        if (both_kings) {
            SCOPED_TRACE(fen);
            EXPECT_EQ(a.eval, b.eval);
            EXPECT_EQ(a.positional, -b.positional);
            EXPECT_EQ(a.white_attacks, flip_bb(b.black_attacks));
            EXPECT_EQ(a.black_attacks, flip_bb(b.white_attacks));
            EXPECT_EQ(a.white_king_checkers, flip_bb(b.black_king_checkers));
            EXPECT_EQ(a.black_king_checkers, flip_bb(b.white_king_checkers));
            nonzero += a.eval != 0;
            kpk += (a.material_flags & MATERIAL_FLAG_CLASS) == MATERIAL_CLASS_KPK;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(nonzero, n / 3);
    EXPECT_GT(kpk, n / 5);
}

// Leaf counts of legal trees through pawn endings (promotions bring pieces
// in, captures take them out again, en passant and kings side by side
// occur), with every child evaluated under a search-like window right after
// its make: the legality test reads the checkers the evaluation filled.
uint64_t evaluated_perft(int depth, Rng& rng) {
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    uint64_t leaves = 0;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        const bool white_moved = position.side_to_move;
        const int32_t value = -current_ply->eval + rng.below(601) - 300;
        make_move_no_poll(m);
        if (rng.below(3)) evaluate(value - 150, value + 150, m);
        else evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, m);
        const PlyState* st = current_ply;
        if ((st->material_word & 0xff) == 0) {
            EXPECT_EQ(st->lazy_count, 0);
            expect_maps_of_position(eval_test::position_fen());
        }
        if (::testing::Test::HasFailure()) {
            unmake_last_move(m);
            return 0;
        }
        if (!(white_moved ? st->white_king_checkers : st->black_king_checkers))
            leaves += depth == 1 ? 1 : evaluated_perft(depth - 1, rng);
        unmake_last_move(m);
    }
    return leaves;
}

TEST(PawnEndings, PerftThroughEndings) {
    struct Case {
        const char* fen;
        int depth;
        uint64_t leaves;
        int small_depth;
        uint64_t small_leaves;
    };
    const Case cases[] = {
        {"8/5k2/8/2Pp4/8/8/5K2/8 w - d6 0 2", 5, 38801, 4, 5137},
        {"4k3/1p4p1/8/2P1P3/8/5p2/1P3P1P/4K3 b - - 0 1", 5, 55426, 4, 6621},
        {"8/8/8/3k4/3pPp2/8/3K4/8 b - e3 0 1", 5, 22632, 4, 2617},
        {"8/2P3k1/8/8/8/8/1p4K1/8 w - - 0 1", 4, 18979, 3, 1661},
    };
    Rng rng(31082);
    for (const Case& c : cases) {
        set_up_cold(c.fen);
        const bool small = LOOP_SCALE > 1;
        EXPECT_EQ(evaluated_perft(small ? c.small_depth : c.depth, rng), small ? c.small_leaves : c.leaves) << c.fen;
        if (::testing::Test::HasFailure()) break;
    }
}

// FENs that break the rules: pawns on ranks 1 and 8 (never probed; a lone
// one reads as not won), more than eight pawns, missing or extra kings, and
// a phase that wraps round to 0 with pieces on the board (those go to the
// complete evaluation, whose maps hold the pieces' attacks).
TEST(PawnEndings, BadPositions) {
    struct Case {
        const char* fen;
        bool drawn;
    };
    const Case cases[] = {
        {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/3pK3 b - - 0 1", true},
        {"P3k3/8/8/8/8/8/8/4K3 b - - 0 1", true},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", true},
        {"P3k2P/8/8/8/8/8/8/p3K2p w - - 0 1", false},
        {"PP2k2P/pP6/8/8/8/8/Pp6/p3K2p b - - 0 1", false},
        {"PPPPPPPP/PPPPPPPP/8/4k3/8/8/8/4K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/pppppppp/pppppKpp b - - 0 1", false},
        {"4k3/pppppppp/pppppppp/8/PPPPPPPP/PPPPPPPP/8/4K3 w - - 0 1", false},
        {"8/8/8/8/8/4P3/8/4K3 w - - 0 1", false},       // no black king
        {"4k3/4p3/8/8/8/8/8/8 b - - 0 1", false},       // no white king
        {"4k3/8/8/8/8/8/4P3/K3K3 w - - 0 1", false},    // two white kings
        {"8/8/8/8/8/8/8/8 w - - 0 1", true},            // nothing at all
        {"8/8/3Kk3/4P3/8/8/8/8 w - - 0 1", true},      // kings side by side
        {"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/NNNNNNNN/NNNNNNNN/K6k w - - 0 1", false},
    };
    for (const Case& c : cases) {
        set_up_cold(c.fen);
        SCOPED_TRACE(c.fen);
        if (c.drawn) {
            EXPECT_EQ(current_ply->eval, 0);
        }
        expect_maps_of_position(c.fen);
        const int32_t eval = current_ply->eval;
        set_up_cold(flip_fen(c.fen));
        expect_maps_of_position(flip_fen(c.fen));
        EXPECT_EQ(current_ply->eval, eval);
    }
    // The wrapped phase really is 0 there.
    set_up_cold("QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/NNNNNNNN/NNNNNNNN/K6k w - - 0 1");
    EXPECT_EQ(current_ply->material_word & 0xff, 0u);
    EXPECT_FALSE(only_kings_and_pawns());
}

}  // namespace

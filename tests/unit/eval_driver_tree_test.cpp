// The evaluation inside move trees: perft counts with the evaluation
// filling every record (under search-like windows, so the lazy and cache
// paths run too), and colour-flip symmetry over positions reached by
// random playouts and perft trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make.h"
#include "board/perft.h"
#include "board/state.h"
#include "board_test_util.h"
#include "eval/evaluate.h"
#include "eval_driver_util.h"
#include "eval_pieces_util.h"

namespace {

using board_test::flip_fen;
using board_test::LOOP_SCALE;
using board_test::Rng;
using eval_test::position_fen;
using eval_test::set_up_cold;
using eval_test::set_up_cold_legal;

struct TreeCounts {
    uint64_t lazy = 0;
    uint64_t complete = 0;
};

void make_for_side_to_move(Move m) {
    if (position.side_to_move) make_move_white(m);
    else make_move_black(m);
}

// A window like the search's: full, or 300 or 150 either side of a value
// near the parent's score, from the view of the side that moved.
void evaluate_in_window(Rng& rng, int32_t parent_eval, Move m) {
    const int kind = rng.below(4);
    if (kind == 0) {
        evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, m);
        return;
    }
    const int32_t value = parent_eval + rng.below(801) - 400;
    const int32_t half = kind == 1 ? 300 : 150;
    evaluate(value - half, value + half, m);
}

// Leaf count of the legal tree, every child evaluated right after its
// make; checks each child's maps and checkers against compute_attack_info
// and each non-estimated score against a fresh complete evaluation.
uint64_t evaluated_perft(int depth, Rng& rng, TreeCounts& counts) {
    MoveListEntry list[MOVE_LIST_SIZE];
    gen_all_moves(list, list + MOVE_LIST_SIZE);
    uint64_t leaves = 0;
    for (const MoveListEntry* e = list; *e; ++e) {
        const Move m = Move(*e & ENTRY_MOVE_MASK);
        const bool white_moved = position.side_to_move;
        const int32_t parent_eval = current_ply->eval;
        make_for_side_to_move(m);
        evaluate_in_window(rng, -parent_eval, m);

        PlyState* st = current_ply;
        const PlyState evaluated = *st;
        compute_attack_info();
        EXPECT_EQ(evaluated.white_attacks, st->white_attacks);
        EXPECT_EQ(evaluated.black_attacks, st->black_attacks);
        EXPECT_EQ(evaluated.white_king_checkers, st->white_king_checkers);
        EXPECT_EQ(evaluated.black_king_checkers, st->black_king_checkers);
        *st = evaluated;
        if (evaluated.lazy_count) {
            ++counts.lazy;
        } else {
            // Whether it came from the cache or not, the complete value.
            ++counts.complete;
            eval_cache[st->key & (EVAL_CACHE_SIZE - 1)] = 0;
            evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, m);
            EXPECT_EQ(st->eval, evaluated.eval) << position_fen();
            *st = evaluated;
        }
        if (::testing::Test::HasFailure()) return 0;

        if (white_moved ? st->white_king_checkers : st->black_king_checkers) {
            unmake_last_move(m);
            continue;
        }
        leaves += depth == 1 ? 1 : evaluated_perft(depth - 1, rng, counts);
        unmake_last_move(m);
    }
    return leaves;
}

struct PerftCase {
    std::string fen;
    int depth;
    uint64_t leaves;
};

std::vector<PerftCase> perft_cases(uint64_t max_leaves) {
    // The deepest count of each position that fits.
    std::vector<PerftCase> cases;
    board_test::for_each_test_perft_count("perft.epd", max_leaves,
                                          [&](const std::string& fen, int depth, uint64_t leaves) {
        if (cases.empty() || cases.back().fen != fen) cases.push_back({fen, depth, leaves});
        else if (depth > cases.back().depth) cases.back() = {fen, depth, leaves};
    });
    return cases;
}

TEST(EvalDriverTree, PerftCountsWithTheEvaluationFillingTheRecords) {
    Rng rng(81);
    TreeCounts counts;
    int checked = 0;
    for (const PerftCase& c : perft_cases(LOOP_SCALE > 1 ? 3000 : 30000)) {
        set_up_cold(c.fen);
        EXPECT_EQ(evaluated_perft(c.depth, rng, counts), c.leaves) << c.fen << " depth " << c.depth;
        ++checked;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(checked, 30);
    // Both shortcuts and the complete path ran.
    EXPECT_GT(counts.lazy, 1000u);
    EXPECT_GT(counts.complete, 1000u);
}

// Positions of random playouts from every data FEN and of the first two
// plies of the perft trees.
std::vector<std::string> tree_positions(Rng& rng) {
    std::vector<std::string> fens;
    const int playout_length = 60 / LOOP_SCALE;
    for (const std::string& start : eval_test::data_fens()) {
        set_up_cold(start);
        for (int ply = 0; ply < playout_length; ++ply) {
            MoveListEntry list[MOVE_LIST_SIZE];
            MoveListEntry* end = gen_all_moves(list, list + MOVE_LIST_SIZE);
            std::vector<Move> legal;
            for (MoveListEntry* e = list; e < end; ++e) {
                const Move m = Move(*e & ENTRY_MOVE_MASK);
                if (!make_if_legal(m)) continue;
                legal.push_back(m);
                unmake_last_move(m);
            }
            if (legal.empty()) break;
            make_for_side_to_move(legal[size_t(rng.below(int(legal.size())))]);
            evaluate(FULL_WINDOW_LO, FULL_WINDOW_HI, current_ply->move);
            fens.push_back(position_fen());
            if (current_ply - ply_stack > 200) break;
        }
    }
    for (const PerftCase& c : perft_cases(~0ull)) {
        set_up_cold(c.fen);
        MoveListEntry list[MOVE_LIST_SIZE];
        gen_all_moves(list, list + MOVE_LIST_SIZE);
        for (const MoveListEntry* e = list; *e; ++e) {
            const Move m = Move(*e & ENTRY_MOVE_MASK);
            if (!make_if_legal(m)) continue;
            fens.push_back(position_fen());
            MoveListEntry replies[MOVE_LIST_SIZE];
            gen_all_moves(replies, replies + MOVE_LIST_SIZE);
            for (const MoveListEntry* r = replies; *r; ++r) {
                const Move reply = Move(*r & ENTRY_MOVE_MASK);
                if (rng.below(4 * LOOP_SCALE) || !make_if_legal(reply)) continue;
                fens.push_back(position_fen());
                unmake_last_move(reply);
            }
            unmake_last_move(m);
        }
    }
    return fens;
}

TEST(EvalDriverTree, ColourFlipSymmetryOfPlayedPositions) {
    Rng rng(82);
    const std::vector<std::string> fens = tree_positions(rng);
    EXPECT_GT(fens.size(), size_t(8000 / LOOP_SCALE));
    for (const std::string& fen : fens) {
        set_up_cold_legal(fen);
        // The deliberate asymmetries are listed, and tested, with the terms.
        if (eval_test::known_colour_asymmetry()) continue;
        const PlyState a = *current_ply;
        set_up_cold_legal(flip_fen(fen));
        EXPECT_EQ(a.eval, current_ply->eval) << fen;
        EXPECT_EQ(a.positional, -current_ply->positional) << fen;
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace

// Pawn structure, king shelter and the pawn hash.
#include <gtest/gtest.h>

#include <cstring>

#include "board/state.h"
#include "board_test_util.h"
#include "eval/pawns.h"
#include "eval/score.h"
#include "eval_driver_util.h"

namespace {

using board_test::flip_fen;
using board_test::set_up;
using board_test::sq;

PawnEntry fill(const std::string& fen) {
    set_up(fen);
    PawnEntry e;
    std::memset(&e, 0xa5, sizeof e);  // every field must be written
    evaluate_pawn_structure(e);
    return e;
}

std::string pair(PackedScore s) {
    return "(" + std::to_string(score_opening(s)) + ", " + std::to_string(score_endgame(s)) + ")";
}

// Every field, for comparisons with readable failures.
std::string describe(const PawnEntry& e) {
    std::string out = std::to_string(e.key) + " score " + pair(e.score) + " shelters " + pair(e.white_shelter) +
                      pair(e.black_shelter);
    for (int v : {e.white_light_pawns, e.white_dark_pawns, e.black_light_pawns, e.black_dark_pawns,
                  e.white_passed_files, e.black_passed_files, e.white_draw_factor, e.black_draw_factor,
                  e.white_pawn_files, e.black_pawn_files})
        out += " " + std::to_string(v);
    return out;
}

TEST(PawnStructure, WorkedExamples) {
    struct Case {
        const char* what;
        const char* fen;
        PackedScore score;
        uint8_t white_passed, black_passed;
        uint8_t white_light, white_dark, black_light, black_dark;
        uint8_t white_draw, black_draw, white_files, black_files;
        int white_shelter, black_shelter;
    };
    const Case cases[] = {
        // Both shelters 10 (the shelter pawns on rank 2 sum to 0, which
        // counts as 10); king proximity 6 - 6; the castling bonuses cancel.
        {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0, 0, 6, 6, 6, 6, 0,
         0, 8, 8, 10, 10},
        // a2: island (0, -3), isolated open pawn (-15, -20), passed with all
        // passer tables 0 on rank 2; h7 the same for black.
        {"lone rook pawns", "4k3/7p/8/8/8/8/P7/4K3 w - - 0 1", 0, 0x01, 0x80, 1, 0, 1, 0, 25, 25, 1, 1, -1, -1},
        // e4 is attacked once and defended once: a candidate; d3 is passed.
        // White: candidate (10, 10) and its kings' race (0, 18 - 24).
        // Black: f5 isolated (-15, -20), held back by e4: open bonus (5, 5).
        {"candidate e4", "4k3/8/8/5p2/4P3/3P4/8/4K3 w - - 0 1", make_score(20, 19), 0x18, 0, 8, 0, 3, 0, 16, 25,
         2, 1, -1, -1},
        // c3: (-4, -8) + (-6, -10) + (-15, -20); c2: (-2, -4) + (-2, -4) +
        // (-5, -8); island (0, -3); king proximity (0, +3).
        {"doubled c2 c3", "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", make_score(-34, -54), 0x04, 0, 2, 3, 0, 0, 25, 36, 1,
         0, -1, -1},
    };
    for (const Case& c : cases) {
        const PawnEntry e = fill(c.fen);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pair(e.score), pair(c.score));
        EXPECT_EQ(e.white_passed_files, c.white_passed);
        EXPECT_EQ(e.black_passed_files, c.black_passed);
        EXPECT_EQ(e.white_light_pawns, c.white_light);
        EXPECT_EQ(e.white_dark_pawns, c.white_dark);
        EXPECT_EQ(e.black_light_pawns, c.black_light);
        EXPECT_EQ(e.black_dark_pawns, c.black_dark);
        EXPECT_EQ(e.white_draw_factor, c.white_draw);
        EXPECT_EQ(e.black_draw_factor, c.black_draw);
        EXPECT_EQ(e.white_pawn_files, c.white_files);
        EXPECT_EQ(e.black_pawn_files, c.black_files);
        if (c.white_shelter >= 0) {
            EXPECT_EQ(pair(e.white_shelter), pair(make_score(c.white_shelter, 0)));
        }
        if (c.black_shelter >= 0) {
            EXPECT_EQ(pair(e.black_shelter), pair(make_score(c.black_shelter, 0)));
        }
        EXPECT_EQ(e.key, current_ply->pawn_key);
    }
}

TEST(PawnStructure, KingShelterExamples) {
    struct Case {
        const char* fen;
        int shelter;
    };
    const Case cases[] = {
        // h3 costs 5 on the first file, g2 and f2 nothing, f2 on the
        // diagonal nothing, the storm pawns on rank 7 nothing.
        {"6k1/5ppp/8/8/8/7P/5PP1/6K1 w - - 0 1", 5},
        // All shelter pawns on rank 2: the sum 0 counts as 10.
        {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", 10},
        // Without enemy pawns each storm value is taken at index 0: 5, 10, 10.
        {"6k1/8/8/8/8/7P/5PP1/6K1 w - - 0 1", 30},
        {"6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", 35},
        // An enemy pawn right in front of a shelter pawn storms at half
        // value: h3 against h4 (storm 15 on the first file halves to 7).
        {"6k1/8/8/8/7p/7P/5PP1/6K1 w - - 0 1", 5 + 7 + 10 + 10},
        // Pawns behind the king do not shelter it: 30 + 55 + 30, diagonal 8.
        {"6k1/5ppp/8/8/8/6K1/5PPP/8 w - - 0 1", 123},
    };
    for (const Case& c : cases) {
        const PawnEntry e = fill(c.fen);
        EXPECT_EQ(score_opening(e.white_shelter), c.shelter) << c.fen;
        EXPECT_EQ(score_endgame(e.white_shelter), 0) << c.fen;
        // The same shelter seen from black's side.
        const PawnEntry f = fill(flip_fen(c.fen));
        EXPECT_EQ(score_opening(f.black_shelter), c.shelter) << c.fen;
    }
    // A castling right lets the king count its castled shelter plus 5.
    set_up("4k3/8/8/8/8/8/5PPP/4K2R w K - 0 1");
    // On e1: f2 0, e-file 55, d-file 30, storms 5 + 10 + 10, diagonal 4.
    EXPECT_EQ(king_shelter_score_white(sq("e1"), position.piece_bb[WHITE_PAWN]), 114);
    // On g1: 0 counts as 10, storms 25, f2 on the diagonal 0.
    EXPECT_EQ(king_shelter_score_white(sq("g1"), position.piece_bb[WHITE_PAWN]), 35);
    const PawnEntry e = fill("4k3/8/8/8/8/8/5PPP/4K2R w K - 0 1");
    EXPECT_EQ(score_opening(e.white_shelter), 40);
}

TEST(PawnStructure, PawnKingDistance) {
    // Ranks count 3 on the pawn's forward side and 6 behind it; files 6.
    EXPECT_EQ(pawn_king_distance_white(sq("e1"), sq("c3")), 12);
    EXPECT_EQ(pawn_king_distance_white(sq("e8"), sq("c3")), 15);
    EXPECT_EQ(pawn_king_distance_black(sq("e1"), sq("c3")), 12);
    EXPECT_EQ(pawn_king_distance_black(sq("e8"), sq("c3")), 30);
    EXPECT_EQ(pawn_king_distance_white(sq("a4"), sq("h4")), 42);
}

// The entry depends on pawns, king squares and castling rights only.
TEST(PawnStructure, EntryDoesNotDependOnTheSideToMove) {
    board_test::Rng rng(61);
    std::vector<std::string> fens = eval_test::data_fens();
    for (int i = 0; i < 400; ++i) fens.push_back(eval_test::random_position(rng, i % 4 == 0));
    for (const std::string& fen : fens) {
        std::string other = fen;
        const size_t at = other.find(' ');
        other[at + 1] = other[at + 1] == 'w' ? 'b' : 'w';
        const PawnEntry a = fill(fen);
        const PawnEntry b = fill(other);
        EXPECT_EQ(describe(a), describe(b)) << fen;
    }
}

// Colour-flipped pawns give the mirrored entry: white's fields become
// black's, light squares become dark ones, the score changes sign.
TEST(PawnStructure, ColourFlipMirrorsTheEntry) {
    board_test::Rng rng(62);
    std::vector<std::string> fens = eval_test::data_fens();
    const int n = 3000 / board_test::LOOP_SCALE;
    for (int i = 0; i < n; ++i) fens.push_back(eval_test::random_position(rng, i % 4 == 0));
    for (const std::string& fen : fens) {
        const PawnEntry a = fill(fen);
        const PawnEntry b = fill(flip_fen(fen));
        SCOPED_TRACE(fen);
        EXPECT_EQ(pair(a.score), pair(-b.score));
        EXPECT_EQ(a.white_passed_files, b.black_passed_files);
        EXPECT_EQ(a.black_passed_files, b.white_passed_files);
        EXPECT_EQ(a.white_light_pawns, b.black_dark_pawns);
        EXPECT_EQ(a.white_dark_pawns, b.black_light_pawns);
        EXPECT_EQ(a.black_light_pawns, b.white_dark_pawns);
        EXPECT_EQ(a.black_dark_pawns, b.white_light_pawns);
        EXPECT_EQ(a.white_draw_factor, b.black_draw_factor);
        EXPECT_EQ(a.black_draw_factor, b.white_draw_factor);
        EXPECT_EQ(a.white_shelter, b.black_shelter);
        EXPECT_EQ(a.black_shelter, b.white_shelter);
        EXPECT_EQ(a.white_pawn_files, b.black_pawn_files);
        EXPECT_EQ(a.black_pawn_files, b.white_pawn_files);
        if (::testing::Test::HasFailure()) break;
    }
}

// A stale entry at the position's index is refilled by the evaluation; a
// valid one is used as it stands.
TEST(PawnHash, StaleEntriesAreRefilled) {
    const std::string fen = "4k3/8/8/5p2/4P3/3P4/8/4K3 w - - 0 1";
    const PawnEntry expected = fill(fen);
    PawnEntry& slot = pawn_hash_entry(current_ply->pawn_key);
    std::memset(&slot, 0x5a, sizeof slot);
    eval_test::set_up_cold(fen);
    EXPECT_EQ(describe(slot), describe(expected));
    EXPECT_EQ(pawn_hash_mask, PAWN_HASH_SIZE - 1);
}

}  // namespace

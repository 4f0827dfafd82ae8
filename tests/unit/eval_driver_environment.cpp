// Every set-up evaluates, so the whole unit-test program needs the
// evaluation's tables and the pawn hash, built once as start-up builds them.
#include <gtest/gtest.h>

#include "board/tables.h"
#include "eval/king_shelter.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/piece_square.h"

namespace {
class EvaluationTables : public testing::Environment {
public:
    void SetUp() override {
        pawn_hash_alloc();
        init_bitboard_tables();
        init_king_shelter();
        init_material_table();
        init_piece_square_tables();
    }
};
const testing::Environment* const evaluation_tables =
    testing::AddGlobalTestEnvironment(new EvaluationTables);
}  // namespace

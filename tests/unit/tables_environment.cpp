// Builds the start-up tables and the pawn hash once for the whole unit-test
// program, as the engine's start-up does before the first position is set
// up (every set-up evaluates).
#include <gtest/gtest.h>

#include "eval/pawns.h"
#include "uci/startup.h"

namespace {
class EngineTables : public testing::Environment {
public:
    void SetUp() override {
        pawn_hash_alloc();
        build_tables();
    }
};
const testing::Environment* const engine_tables = testing::AddGlobalTestEnvironment(new EngineTables);
}  // namespace

// Builds the start-up tables once for the whole unit-test program, as the
// engine's start-up does before the first position is set up.
#include <gtest/gtest.h>

#include "board/movegen.h"
#include "board/tables.h"
#include "search/history.h"

namespace {
class BoardTables : public testing::Environment {
public:
    void SetUp() override {
        history_reset();
        init_capture_order();
        init_bitboard_tables();
    }
};
const testing::Environment* const board_tables =
    testing::AddGlobalTestEnvironment(new BoardTables);
}  // namespace

#include "board/tables.h"

#include "board/keys.h"

void init_bitboard_tables() {
    // The lookup tables are still to come; the keys are drawn last.
    init_hash_keys();
}

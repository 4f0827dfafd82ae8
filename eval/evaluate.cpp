#include "eval/evaluate.h"

#include "board/attacks.h"
#include "board/state.h"

// Stand-in until the evaluation lands: the maps are complete, the score is 0.
void evaluate(int32_t, int32_t, Move) {
    compute_attack_info();
    current_ply->eval = 0;
    current_ply->positional = 0;
    current_ply->lazy_count = 0;
}

void eval_cache_clear() {}
void gain_table_clear() {}

// Stand-in until the evaluation lands: the positional-gain table that the
// gain-move generators read, 16 rows of 4095 cells and one spare, all 0.
int16_t gain_table[16 * 4095 + 1];

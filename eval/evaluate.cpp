#include "eval/evaluate.h"
void eval_cache_clear() {}
void gain_table_clear() {}

#include "search/tt.h"
void tt_resize(int64_t) {}
void tt_clear() {}

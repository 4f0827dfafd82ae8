#pragma once
#include <cstdint>
void tt_resize(int64_t megabytes);
void tt_clear();

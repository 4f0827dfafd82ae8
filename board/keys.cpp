#include "board/keys.h"

void init_hash_keys() {}

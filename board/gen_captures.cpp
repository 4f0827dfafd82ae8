#include "board/movegen.h"

void init_capture_order() {}

#include "board/movetext.h"

// Stand-in until making moves lands.
void apply_move_list(const char*) {}

#include "eval/king_shelter.h"
void init_king_shelter() {}

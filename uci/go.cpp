#include "uci/go.h"
void parse_go(const char*) {}

#include "uci/control.h"

#include <sys/time.h>

SearchControl control;

int64_t clock_now() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

void halt_search() {}

void node_count_poll() {}

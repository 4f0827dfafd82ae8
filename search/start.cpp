#include "search/start.h"

#include <cstdio>

#include "uci/commands.h"
#include "uci/control.h"

// Stand-in until the search lands: answers at once so a host never waits.
void start_search() {
    control.first_go_after_new_game = 0;
    std::fputs("bestmove NULL\n", stdout);
    std::fflush(stdout);
    if (control.new_game_after_search) {
        control.new_game_after_search = 0;
        new_game();
    }
}

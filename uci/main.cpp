#include "uci/commands.h"
#include "uci/startup.h"

// Arguments and environment are ignored: the engine is driven by UCI alone.
int main() {
    engine_startup();
    for (;;) uci_step();
}

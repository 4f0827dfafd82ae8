// Turns a "go" line into the limits of the next search: the depth limit, the
// ponder mode and the time budget (soft limit, early-stop thresholds and hard
// limit), keeping the movestogo-period bookkeeping in SearchControl.
#pragma once

void parse_go(const char* line);

#pragma once
// Runs a whole search of the current position and prints its final lines.
void start_search();

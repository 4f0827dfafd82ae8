#pragma once
// Turns a "go" line into the limits of the next search.
void parse_go(const char* line);

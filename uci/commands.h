// The command loop: one input line per call, options, identification,
// new game and the position command.
#pragma once

void uci_step();
[[noreturn]] void uci_quit();
void uci_identify();
void uci_readyok();
void new_game();
void uci_position(const char* text);
// A "setoption" line (the whole line).
void uci_setoption(const char* line);

// Reads a signed decimal number the way the option and go parsers do:
// leading blanks, an optional sign, then the leading digits (none give 0).
// Saturates instead of overflowing.
long long parse_decimal(const char* text);

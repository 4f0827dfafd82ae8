// Zobrist keys of the position and the Mersenne-twister generator that draws
// them once at start-up with a fixed seed, so every run uses the same keys.
#pragma once

#include "board/types.h"

constexpr uint32_t hash_key_seed = 2471176655u;

extern uint64_t hash_key_piece[16][64];
extern uint64_t hash_key_castle[16];
extern uint64_t hash_key_ep[8];
extern uint64_t hash_key_side;

constexpr int MT_WORDS = 624;

struct MtState {
    uint32_t words[MT_WORDS];
    int next;  // index of the next word to output
};

extern MtState random_state;

// Seeds the generator and draws every key in its fixed order.
void init_hash_keys();

void rng_seed(uint32_t seed);
void mt_seed(MtState& state, uint32_t seed);
void mt_refill(MtState& state);
uint32_t mt_next(MtState& state);
// The next output forms the high half, the one after it the low half.
uint64_t mt_rand64();

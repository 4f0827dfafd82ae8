/*
 * Holds the hash keys and the Mersenne Twister generator they are drawn from. init_hash_keys seeds
 * the shared random_state and then takes 64-bit draws one after another, so a key's value depends
 * on its place in that order. Adding, dropping or moving a draw changes the keys that follow it.
 */
#include "board/keys.h"

uint64_t hash_key_piece[16][64];
uint64_t hash_key_castle[16];
uint64_t hash_key_ep[8];
uint64_t hash_key_side;

MtState random_state;

namespace {
constexpr uint32_t MT_MATRIX = 0x9908b0dfu;
constexpr uint32_t MT_UPPER = 0x80000000u;
constexpr uint32_t MT_LOWER = 0x7fffffffu;
constexpr int MT_SHIFT = 397;

uint32_t twist(uint32_t upper, uint32_t lower, uint32_t far) {
    const uint32_t y = (upper & MT_UPPER) | (lower & MT_LOWER);
    return far ^ (y >> 1) ^ ((y & 1) ? MT_MATRIX : 0);
}
}  // namespace

void mt_refill(MtState& s) {
    uint32_t* w = s.words;
    // Must run upwards in place: from i = 227 on, the far word (227 + 397 wraps to 0) is one
    // already renewed in this pass.
    for (int i = 0; i < MT_WORDS; ++i)
        w[i] = twist(w[i], w[(i + 1) % MT_WORDS], w[(i + MT_SHIFT) % MT_WORDS]);
    s.next = 0;
}

// The seed must not be 0, since then all words, and so all outputs, would stay 0.
void mt_seed(MtState& s, uint32_t seed) {
    s.words[0] = seed;
    for (int i = 1; i < MT_WORDS; ++i) s.words[i] = 69069u * s.words[i - 1];
    mt_refill(s);
}

uint32_t mt_next(MtState& s) {
    if (s.next >= MT_WORDS) mt_refill(s);
    uint32_t y = s.words[s.next++];
    // Tempering alters only the value returned; the stored word stays as the next refill needs it.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

void rng_seed(uint32_t seed) { mt_seed(random_state, seed); }

uint64_t mt_rand64() {
    // Drawn in its own statement, because C++ does not fix which operand of | is evaluated first.
    const uint64_t high = mt_next(random_state);
    return (high << 32) | mt_next(random_state);
}

void init_hash_keys() {
    rng_seed(hash_key_seed);
    hash_key_side = mt_rand64();
    for (int bit = 1; bit < 16; bit <<= 1) hash_key_castle[bit] = mt_rand64();
    // Castling keys are XOR-linear, so a change of rights costs one look-up.
    for (int rights = 0; rights < 16; ++rights) {
        uint64_t key = 0;
        for (int bit = 1; bit < 16; bit <<= 1)
            if (rights & bit) key ^= hash_key_castle[bit];
        // Single-bit entries get their own value back, so later combinations still read the right
        // keys. Going from rights 5 to 4 is then the one look-up at 5 ^ 4 = 1.
        hash_key_castle[rights] = key;
    }
    for (int code = 0; code < 16; ++code)
        for (int sq = 0; sq < 64; ++sq) hash_key_piece[code][sq] = mt_rand64();
    for (int file = 0; file < 8; ++file) hash_key_ep[file] = mt_rand64();
}

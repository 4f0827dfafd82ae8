#include "eval/evaluate.h"

#include <cstring>

#include "board/attacks.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/endgame_rules.h"
#include "eval/material.h"
#include "eval/passed.h"
#include "eval/pawn_endings.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/piece_square.h"
#include "eval/score.h"

uint64_t eval_cache[EVAL_CACHE_SIZE];
int16_t gain_table[GAIN_TABLE_SIZE];

namespace {

constexpr uint64_t CACHE_TAG_MASK = ~uint64_t(0xffff);
constexpr int LAZY_MARGIN_PER_COUNT = 16;
constexpr uint8_t LAZY_COUNT_MAX = 255;
constexpr int DRAWISH_LEAD_MAX = 100;
constexpr int FIFTY_MOVE_SCALING_FROM = 50;
constexpr int FIFTY_MOVE_SCALING_ZERO = 114;

// The signed 16-bit number in the low bits.
inline int32_t low16_signed(uint64_t v) {
    const int32_t low = int32_t(v & 0xffff);
    return low >= 0x8000 ? low - 0x10000 : low;
}

// Counts that the material index cannot carry: the table covers at most one
// queen, two rooks, one bishop of each square colour, two knights and eight
// pawns a side.
bool counts_fit_table(const Bitboard* bb) {
    for (int side = 0; side <= BLACK_OFFSET; side += BLACK_OFFSET) {
        if (popcount64(bb[side + WHITE_QUEEN]) > 1 || popcount64(bb[side + WHITE_ROOK]) > 2 ||
            popcount64(bb[side + WHITE_LIGHT_BISHOP]) > 1 || popcount64(bb[side + WHITE_DARK_BISHOP]) > 1 ||
            popcount64(bb[side + WHITE_KNIGHT]) > 2 || popcount64(bb[side + WHITE_PAWN]) > 8)
            return false;
    }
    return true;
}

// Plain piece values for material the table does not cover.
MaterialScore fallback_material(const Bitboard* bb) {
    auto diff = [bb](PieceCode c) { return popcount64(bb[c]) - popcount64(bb[c + BLACK_OFFSET]); };
    int value = 975 * diff(WHITE_QUEEN) + 500 * diff(WHITE_ROOK) +
                325 * (diff(WHITE_LIGHT_BISHOP) + diff(WHITE_DARK_BISHOP)) + 325 * diff(WHITE_KNIGHT) +
                100 * diff(WHITE_PAWN);
    if (bb[WHITE_LIGHT_BISHOP] && bb[WHITE_DARK_BISHOP]) value += 50;
    if (bb[BLACK_LIGHT_BISHOP] && bb[BLACK_DARK_BISHOP]) value -= 50;
    auto has_pieces = [bb](int offset) {
        return (bb[offset + WHITE_KNIGHT] | bb[offset + WHITE_LIGHT_BISHOP] | bb[offset + WHITE_DARK_BISHOP] |
                bb[offset + WHITE_ROOK] | bb[offset + WHITE_QUEEN]) != 0;
    };
    const uint8_t flags = uint8_t((has_pieces(0) ? MATERIAL_FLAG_WHITE_PIECES : 0) |
                                  (has_pieces(BLACK_OFFSET) ? MATERIAL_FLAG_BLACK_PIECES : 0));
    return {value, 128, flags};
}

MaterialScore table_material(uint32_t index) {
    const MaterialEntry& e = material_table[index];
    return {e.value, e.scale, e.flags};
}

// The largest recent gain of this piece making this move, from the mover's
// view; a smaller observation lets the cell decay by one. Only positions
// evaluated in full (or found in the cache) after a quiet move whose parent
// was not estimated count.
void update_gain_table(const PlyState* st, const PlyState* parent, uint32_t move) {
    if (!move || parent->lazy_count || st->captured) return;
    // Black to move now means white made the move.
    const int32_t gain = position.side_to_move ? parent->positional - st->positional
                                               : st->positional - parent->positional;
    int16_t& cell = gain_table[gain_cell(position.board[move & 63], move)];
    // The cell keeps the low 16 bits of its new value.
    if (gain > cell) cell = int16_t(uint16_t(uint32_t(gain)));
    else if (gain < cell) cell = int16_t(uint16_t(uint32_t(cell - 1)));
}

}  // namespace

void eval_cache_clear() { std::memset(eval_cache, 0, sizeof eval_cache); }

void gain_table_clear() { std::memset(gain_table, 0, sizeof gain_table); }

MaterialScore material_score() {
    PlyState* st = current_ply;
    const uint32_t index = material_index(st->material_word);
    const Bitboard* bb = position.piece_bb;
    if (!(st->material_word & MATERIAL_UNUSUAL)) {
        if (index < uint32_t(MATERIAL_TABLE_SIZE)) return table_material(index);
        return fallback_material(bb);
    }
    // With every count back in range the index is exact again.
    if (!counts_fit_table(bb) || index >= uint32_t(MATERIAL_TABLE_SIZE)) return fallback_material(bb);
    st->material_word &= ~MATERIAL_UNUSUAL;
    return table_material(index);
}

void evaluate(int32_t lo, int32_t hi, uint32_t move) {
    PlyState* const st = current_ply;
    const PlyState* const parent = st - 1;
    const bool white_to_move = position.side_to_move != 0;
    PawnEntry& entry = pawn_hash_entry(st->pawn_key);

    const MaterialScore material = material_score();
    st->material_flags = material.flags;
    const int phase = int(st->material_word & 0xff);

    const uint64_t cached = eval_cache[st->key & (EVAL_CACHE_SIZE - 1)];
    if (((cached ^ st->key) & CACHE_TAG_MASK) == 0) {
        st->lazy_count = 0;
        compute_attack_info();
        st->eval = low16_signed(cached);
        st->positional = (white_to_move ? st->eval : -st->eval) - material.value;
        update_gain_table(st, parent, move);
        return;
    }

    if (PAWN_ENDINGS_SCORED && phase == 0 && only_kings_and_pawns()) {
        if (white_to_move) evaluate_pawn_ending_white(material.value, uint8_t(material.scale), entry);
        else evaluate_pawn_ending_black(material.value, uint8_t(material.scale), entry);
        return;
    }

    const uint8_t flags = material.flags;
    constexpr uint8_t RECOGNIZERS = MATERIAL_FLAG_WHITE_RECOGNIZER | MATERIAL_FLAG_BLACK_RECOGNIZER;
    if ((flags & RECOGNIZERS) && entry.key != st->pawn_key) evaluate_pawn_structure(entry);

    // Positions whose score the final rules may still change a lot are never
    // estimated.
    const bool lazy_allowed = !((flags & MATERIAL_FLAG_WHITE_RECOGNIZER) && entry.white_pawn_files <= 1) &&
                              !((flags & MATERIAL_FLAG_BLACK_RECOGNIZER) && entry.black_pawn_files <= 1) &&
                              !(flags & MATERIAL_FLAG_MATING_DRIVE);
    if (lazy_allowed) {
        // The last move's piece-square change as an estimate of how far the
        // positional part moved.
        const int from = int((move >> 6) & 63), to = int(move & 63);
        const PieceCode q = position.board[to];
        PackedScore delta = piece_square[q][to] - piece_square[q][from];
        if (st->captured) delta -= piece_square[st->captured][to];
        const int32_t d = blend_score(delta, phase);
        const int64_t estimate = int64_t(material.value) + parent->positional + d;
        const int64_t margin = int64_t(LAZY_MARGIN_PER_COUNT) * parent->lazy_count;
        // The window belongs to the side that made the move.
        const int64_t mover_view = white_to_move ? -estimate : estimate;
        if (mover_view < int64_t(lo) - margin || mover_view > int64_t(hi) + margin) {
            st->lazy_count = parent->lazy_count < LAZY_COUNT_MAX ? uint8_t(parent->lazy_count + 1) : LAZY_COUNT_MAX;
            st->eval = int32_t(white_to_move ? estimate : -estimate);
            st->positional = parent->positional + d;
            compute_attack_info();
            return;
        }
    }

    if (entry.key != st->pawn_key) evaluate_pawn_structure(entry);
    PackedScore sum = entry.score + st->pst_score;
    sum += evaluate_pieces(entry);
    sum += evaluate_passed_pawns(entry);

    int32_t t = blend_score(sum, phase) + material.value;
    t = material.scale * t / 128;
    if (t > 0) {
        t -= (t < DRAWISH_LEAD_MAX ? t : DRAWISH_LEAD_MAX) * entry.white_draw_factor / 64;
    } else {
        t += (-t < DRAWISH_LEAD_MAX ? -t : DRAWISH_LEAD_MAX) * entry.black_draw_factor / 64;
    }
    if (flags & MATERIAL_FLAG_MATING_DRIVE) t = apply_mating_drive(t);
    // Toward the fifty-move draw the score fades, and stays 0 past the
    // point where it reaches 0 (the clock can read up to 255).
    if (st->halfmove_clock > FIFTY_MOVE_SCALING_FROM) {
        const int factor = st->halfmove_clock < FIFTY_MOVE_SCALING_ZERO ? FIFTY_MOVE_SCALING_ZERO - st->halfmove_clock : 0;
        t = t * factor / 64;
    }
    if (flags & RECOGNIZERS) t = apply_draw_recognizers(t, flags);

    st->eval = white_to_move ? t : -t;
    st->lazy_count = 0;
    st->positional = t - material.value;
    eval_cache[st->key & (EVAL_CACHE_SIZE - 1)] = (st->key & CACHE_TAG_MASK) | (uint64_t(uint32_t(st->eval)) & 0xffff);
    update_gain_table(st, parent, move);
}

#include "board/exchange.h"

#include "board/gen_common.h"

using namespace board_detail;

const int32_t see_piece_value[16] = {
    0, 100, 325, 12345678, 325, 325, 500, 975, 0, 100, 325, 12345678, 325, 325, 500, 975,
};

namespace {

// The mover may end this far down and still pass.
constexpr int32_t TOLERANCE = -60;
// Inside the exchange the kings count less than in see_piece_value: the
// enemy king's recapture leaves the balance so high that any further attacker
// of the mover wins it back (the king could not really have taken), and the
// own king's so low that any further enemy attacker loses it. A balance
// above the threshold can only follow the enemy king's value, so when the
// own king is the last attacker it means both kings attack the square and
// the enemy king never could have taken.
constexpr int32_t ENEMY_KING_VALUE = 12345;
constexpr int32_t OWN_KING_VALUE = 23456;
constexpr int32_t OWN_KING_THRESHOLD = 6174;

constexpr int32_t PAWN_VALUE = 100;
constexpr int32_t MINOR_VALUE = 325;
constexpr int32_t ROOK_VALUE = 500;
constexpr int32_t QUEEN_VALUE = 975;

// Squares seen from sq along the line of the given kind, over the current
// occupancy.
inline Bitboard line_from(int kind, int sq) {
    switch (kind) {
        case LINE_DIAG_A8H1: return line_lookup(LINE_DIAG_A8H1, sq, position.occupied_diag_a8h1);
        case LINE_DIAG_A1H8: return line_lookup(LINE_DIAG_A1H8, sq, position.occupied_diag_a1h8);
        case LINE_RANK: return line_lookup(LINE_RANK, sq, position.occupied);
        case LINE_FILE: return line_lookup(LINE_FILE, sq, position.occupied_rot90);
        default: return 0;
    }
}

// The pieces of both colours that move along lines of the given kind.
inline Bitboard sliders_of(int kind) {
    const Bitboard* bb = position.piece_bb;
    if (kind == LINE_DIAG_A8H1 || kind == LINE_DIAG_A1H8)
        return bb[WHITE_LIGHT_BISHOP] | bb[WHITE_DARK_BISHOP] | bb[WHITE_QUEEN] | bb[BLACK_LIGHT_BISHOP] |
               bb[BLACK_DARK_BISHOP] | bb[BLACK_QUEEN];
    return bb[WHITE_ROOK] | bb[WHITE_QUEEN] | bb[BLACK_ROOK] | bb[BLACK_QUEEN];
}

// The attackers still to take part: pieces leave it as they capture and
// x-ray sliders join it as the piece in front of them captures. The boards
// never change, so a piece that has taken part still blocks its line.
struct Attackers {
    Bitboard set;
    Bitboard seen;       // everything that has been in the set, with origin and destination
    Bitboard excluded;   // pinned enemy pieces
    int to;

    void add_xray_behind(int sq) {
        const int kind = line_type[sq][to];
        const Bitboard behind = line_from(kind, sq) & sliders_of(kind) & ~seen & ~excluded;
        set |= behind;
        seen |= behind;
    }

    // Takes the least valuable piece of the colour at offset (pawn first,
    // then knight, bishop, rook, queen; the lowest square among equals) and
    // returns its value, or 0 when the colour has none of these.
    int32_t take_least(int offset) {
        const Bitboard* bb = position.piece_bb;
        Bitboard x;
        int32_t value;
        bool slider = true;
        if ((x = set & bb[offset + WHITE_PAWN])) value = PAWN_VALUE, slider = false;
        else if ((x = set & bb[offset + WHITE_KNIGHT])) value = MINOR_VALUE, slider = false;
        else if ((x = set & (bb[offset + WHITE_LIGHT_BISHOP] | bb[offset + WHITE_DARK_BISHOP]))) value = MINOR_VALUE;
        else if ((x = set & bb[offset + WHITE_ROOK])) value = ROOK_VALUE;
        else if ((x = set & bb[offset + WHITE_QUEEN])) value = QUEEN_VALUE;
        else return 0;
        const int sq = lowest_square(x);
        set &= square_clear[sq];
        if (slider) add_xray_behind(sq);
        return value;
    }
};

template <Side S>
bool see_ok(uint32_t move) {
    using I = SideInfo<S>;
    constexpr int OWN_OFFSET = I::OFFSET;
    constexpr int ENEMY_OFFSET = I::OFFSET ^ BLACK_OFFSET;
    const int from = (move >> 6) & 63, to = move & 63;
    const PieceCode* board = position.board;
    const Bitboard* bb = position.piece_bb;
    const PlyState* st = current_ply;
    const int enemy_king = I::enemy_king_square();

    // The mover ends at least victim - mover: even if the enemy recaptures
    // and the mover stops there, the move is safe.
    const int32_t diff = see_piece_value[board[from]] - see_piece_value[board[to]];
    int32_t balance = -diff;
    if (balance >= TOLERANCE) return true;

    // Enemy pieces pinned to their king by one of the mover's sliders do not
    // take part, unless they would capture along the pin line or the mover
    // is the pinning slider itself. Which slider pins is read from the
    // position: the one piece seen beyond the blocker on the king's line.
    Bitboard pinned = 0;
    for (Bitboard b = (S == WHITE ? st->white_line_blockers : st->black_line_blockers) & bb[I::ENEMY]; b;) {
        const int s = pop_lowest(b);
        const int pin_line = line_type[s][enemy_king];
        if (pin_line == LINE_NONE || line_type[to][s] == pin_line) continue;
        if (line_from(pin_line, s) & square_bb(from)) continue;
        pinned |= square_bb(s);
    }

    const Bitboard enemy_pawns = bb[ENEMY_OFFSET + WHITE_PAWN] & ~pinned;
    const Bitboard enemy_knights = bb[ENEMY_OFFSET + WHITE_KNIGHT] & ~pinned;
    const Bitboard enemy_bishops = (bb[ENEMY_OFFSET + WHITE_LIGHT_BISHOP] | bb[ENEMY_OFFSET + WHITE_DARK_BISHOP]) & ~pinned;
    const Bitboard pawn_guards = S == WHITE ? pawn_attackers_black[to] : pawn_attackers_white[to];
    if (diff > PAWN_VALUE && (pawn_guards & enemy_pawns)) return false;
    const Bitboard diagonals = bishop_attacks(to);
    if (diff > MINOR_VALUE && ((knight_attacks[to] & enemy_knights) || (diagonals & enemy_bishops))) return false;

    Attackers a;
    a.to = to;
    a.excluded = pinned;
    a.set = (knight_attacks[to] & (bb[WHITE_KNIGHT] | bb[BLACK_KNIGHT])) |
            (diagonals & sliders_of(LINE_DIAG_A1H8)) | (rook_attacks(to) & sliders_of(LINE_RANK)) |
            (king_attacks[to] & (bb[WHITE_KING] | bb[BLACK_KING])) |
            (pawn_attackers_black[to] & bb[BLACK_PAWN]) | (pawn_attackers_white[to] & bb[WHITE_PAWN]);
    // A slider behind the mover on its line sees the destination once the
    // mover has left.
    if (const int kind = line_type[from][to]; kind != LINE_NONE) a.set |= line_from(kind, from) & sliders_of(kind);
    a.set &= ~pinned;
    a.seen = a.set | square_bb(from) | square_bb(to);
    a.set &= ~(square_bb(from) | square_bb(to));

    const Bitboard own_king = bb[OWN_OFFSET + WHITE_KING], enemy_king_bb = bb[ENEMY_OFFSET + WHITE_KING];
    for (;;) {
        // The enemy recaptures; balance becomes what the mover keeps if it
        // takes back and the exchange stops there.
        int32_t value = a.take_least(ENEMY_OFFSET);
        if (!value) {
            if (!(a.set & enemy_king_bb)) return true;
            value = ENEMY_KING_VALUE;  // the king stays: it is never needed twice
        }
        balance += value;
        if (balance < TOLERANCE) return false;

        // The mover takes back; balance becomes what it keeps if the enemy
        // recaptures and stops.
        value = a.take_least(OWN_OFFSET);
        if (!value) {
            if (!(a.set & own_king)) return false;
            if (balance > OWN_KING_THRESHOLD) return true;
            value = OWN_KING_VALUE;
        }
        balance -= value;
        if (balance >= TOLERANCE) return true;
    }
}

}  // namespace

bool see_ok_white(uint32_t move) { return see_ok<WHITE>(move); }
bool see_ok_black(uint32_t move) { return see_ok<BLACK>(move); }

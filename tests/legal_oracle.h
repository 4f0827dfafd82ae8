// An independent legal-move generator, written only for the tests: a plain
// mailbox board, no bitboards, no tables of the engine. Used by the unit
// tests (on a board read from the engine's position) and by the pipe tests
// (on a board read from FEN text and replayed move by move), so it depends
// on nothing but the standard library.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace legal_oracle {

// Pieces as signed kinds: 1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen,
// 6 king; positive for white. Squares a1 = 0 .. h8 = 63. Castling rights:
// 1 white short, 2 white long, 4 black short, 8 black long.
struct Mailbox {
    int sq[64];
    bool white;
    int castling;
    int ep;  // 0 for none
};

inline int file_of(int s) { return s & 7; }
inline int rank_of(int s) { return s >> 3; }
inline bool on(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Is square s attacked by the side by_white?
inline bool attacked(const Mailbox& b, int s, bool by_white) {
    const int sign = by_white ? 1 : -1;
    const int f = file_of(s), r = rank_of(s);
    auto piece = [&](int ff, int rr) { return on(ff, rr) ? b.sq[8 * rr + ff] * sign : 0; };
    const int pr = by_white ? r - 1 : r + 1;  // where an attacking pawn stands
    if (piece(f - 1, pr) == 1 || piece(f + 1, pr) == 1) return true;
    static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& d : knight)
        if (piece(f + d[0], r + d[1]) == 2) return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr) continue;
            if (piece(f + df, r + dr) == 6) return true;
            for (int ff = f + df, rr = r + dr; on(ff, rr); ff += df, rr += dr) {
                const int p = b.sq[8 * rr + ff] * sign;
                if (!b.sq[8 * rr + ff]) continue;
                const bool diagonal = df && dr;
                if (p == 5 || (diagonal && p == 3) || (!diagonal && p == 4)) return true;
                break;
            }
        }
    return false;
}

inline int king_square(const Mailbox& b, bool white) {
    for (int s = 0; s < 64; ++s)
        if (b.sq[s] == (white ? 6 : -6)) return s;
    return -1;
}

// The side to move's king is attacked.
inline bool in_check(const Mailbox& b) {
    const int k = king_square(b, b.white);
    return k >= 0 && attacked(b, k, !b.white);
}

inline std::string name(int from, int to, char promo = 0) {
    std::string t = {char('a' + file_of(from)), char('1' + rank_of(from)), char('a' + file_of(to)),
                     char('1' + rank_of(to))};
    if (promo) t += promo;
    return t;
}

// Every legal move of the side to move in coordinate text, sorted.
inline std::vector<std::string> legal_moves(const Mailbox& b) {
    std::vector<std::string> out;
    const int sign = b.white ? 1 : -1;
    auto own = [&](int s) { return b.sq[s] * sign > 0; };
    auto enemy = [&](int s) { return b.sq[s] * sign < 0; };
    auto try_move = [&](int from, int to, char promo, int ep_victim, int rook_from, int rook_to) {
        if (b.sq[to] * sign == -6) return;  // a king is never taken
        Mailbox n = b;
        n.sq[to] = promo ? sign * (promo == 'n' ? 2 : promo == 'b' ? 3 : promo == 'r' ? 4 : 5) : n.sq[from];
        n.sq[from] = 0;
        if (ep_victim >= 0) n.sq[ep_victim] = 0;
        if (rook_from >= 0) n.sq[rook_to] = n.sq[rook_from], n.sq[rook_from] = 0;
        const int king = king_square(n, b.white);
        if (king >= 0 && attacked(n, king, !b.white)) return;
        out.push_back(name(from, to, promo));
    };
    for (int s = 0; s < 64; ++s) {
        if (!own(s)) continue;
        const int kind = b.sq[s] * sign, f = file_of(s), r = rank_of(s);
        if (kind == 1) {
            if (r == 0 || r == 7) continue;  // a pawn on its first or last rank does not move
            const int dr = b.white ? 1 : -1, last = b.white ? 7 : 0, start = b.white ? 1 : 6;
            auto pawn_to = [&](int to) {
                if (rank_of(to) == last)
                    for (char p : {'q', 'r', 'b', 'n'}) try_move(s, to, p, -1, -1, -1);
                else
                    try_move(s, to, 0, -1, -1, -1);
            };
            const int one = s + 8 * dr;
            if (!b.sq[one]) {
                pawn_to(one);
                if (r == start && !b.sq[one + 8 * dr]) pawn_to(one + 8 * dr);
            }
            for (int df : {-1, 1}) {
                if (!on(f + df, r + dr)) continue;
                const int to = one + df;
                if (enemy(to)) pawn_to(to);
                if (to == b.ep && b.ep && !b.sq[to] && b.sq[to - 8 * dr] == -sign)
                    try_move(s, to, 0, to - 8 * dr, -1, -1);
            }
            continue;
        }
        auto step_or_slide = [&](int df, int dr, bool slide) {
            for (int ff = f + df, rr = r + dr; on(ff, rr); ff += df, rr += dr) {
                const int to = 8 * rr + ff;
                if (own(to)) break;
                try_move(s, to, 0, -1, -1, -1);
                if (b.sq[to] || !slide) break;
            }
        };
        if (kind == 2) {
            static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
            for (const auto& d : knight) step_or_slide(d[0], d[1], false);
        } else {
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    if (!df && !dr) continue;
                    const bool diagonal = df && dr;
                    if (kind == 6) step_or_slide(df, dr, false);
                    else if (kind == 5 || (kind == 3 && diagonal) || (kind == 4 && !diagonal))
                        step_or_slide(df, dr, true);
                }
        }
    }
    // Castling: rights, king and rook at home, empty path, king never on an attacked square.
    const int e = b.white ? 4 : 60, short_right = b.white ? 1 : 4, long_right = b.white ? 2 : 8;
    if (b.sq[e] == 6 * sign && !attacked(b, e, !b.white)) {
        if ((b.castling & short_right) && b.sq[e + 3] == 4 * sign && !b.sq[e + 1] && !b.sq[e + 2] &&
            !attacked(b, e + 1, !b.white))
            try_move(e, e + 2, 0, -1, e + 3, e + 1);
        if ((b.castling & long_right) && b.sq[e - 4] == 4 * sign && !b.sq[e - 1] && !b.sq[e - 2] && !b.sq[e - 3] &&
            !attacked(b, e - 1, !b.white))
            try_move(e, e - 2, 0, -1, e - 4, e - 1);
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline bool is_legal(const Mailbox& b, const std::string& move) {
    const std::vector<std::string> moves = legal_moves(b);
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

// The board of a FEN text (placement, side, castling, en passant; the
// clocks are not needed here).
inline Mailbox from_fen(const std::string& fen) {
    Mailbox b{};
    size_t i = 0;
    int rank = 7, file = 0;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const char lower = char(c | 0x20);
            const int kind = lower == 'p' ? 1 : lower == 'n' ? 2 : lower == 'b' ? 3 : lower == 'r' ? 4 : lower == 'q' ? 5 : 6;
            if (on(file, rank)) b.sq[8 * rank + file] = c == lower ? -kind : kind;
            ++file;
        }
    }
    auto field = [&]() {
        while (i < fen.size() && fen[i] == ' ') ++i;
        const size_t j = i;
        while (i < fen.size() && fen[i] != ' ') ++i;
        return fen.substr(j, i - j);
    };
    b.white = field() != "b";
    for (char c : field()) b.castling |= c == 'K' ? 1 : c == 'Q' ? 2 : c == 'k' ? 4 : c == 'q' ? 8 : 0;
    const std::string ep = field();
    if (ep.size() == 2) b.ep = (ep[0] - 'a') + 8 * (ep[1] - '1');
    return b;
}

// The board after a legal move given as text.
inline Mailbox after(const Mailbox& b, const std::string& move) {
    Mailbox n = b;
    const int from = (move[0] - 'a') + 8 * (move[1] - '1'), to = (move[2] - 'a') + 8 * (move[3] - '1');
    const int sign = b.white ? 1 : -1, kind = b.sq[from] * sign;
    n.sq[to] = n.sq[from];
    n.sq[from] = 0;
    n.ep = 0;
    if (kind == 1) {
        if (to == b.ep && b.ep && file_of(to) != file_of(from)) n.sq[to - 8 * sign] = 0;
        if (std::abs(to - from) == 16) n.ep = (from + to) / 2;
        if (move.size() > 4) {
            const char p = move[4];
            n.sq[to] = sign * (p == 'n' ? 2 : p == 'b' ? 3 : p == 'r' ? 4 : 5);
        }
    }
    if (kind == 6 && std::abs(to - from) == 2) {
        const int rook_from = to > from ? from + 3 : from - 4, rook_to = to > from ? from + 1 : from - 1;
        n.sq[rook_to] = n.sq[rook_from];
        n.sq[rook_from] = 0;
    }
    auto clear_rights = [&](int s) {
        if (s == 4) n.castling &= ~3;
        if (s == 60) n.castling &= ~12;
        if (s == 7) n.castling &= ~1;
        if (s == 0) n.castling &= ~2;
        if (s == 63) n.castling &= ~4;
        if (s == 56) n.castling &= ~8;
    };
    clear_rights(from);
    clear_rights(to);
    n.white = !b.white;
    return n;
}

}  // namespace legal_oracle

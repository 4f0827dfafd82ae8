#include "eval/pieces.h"

#include "board/attacks.h"
#include "board/state.h"

// The piece terms are not written yet: until they are, the attack maps,
// checkers and line blockers that their loops will build come from
// compute_attack_info, and nothing is scored.
PackedScore evaluate_pieces(const PawnEntry&) {
    compute_attack_info();
    return 0;
}

#include "eval/passed.h"

// The passed-pawn terms are not written yet; passed pawns count only through
// the pawn entry for now.
PackedScore evaluate_passed_pawns(const PawnEntry&) { return 0; }

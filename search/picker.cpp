/*
 * Instantiates the staged picker for each side behind plain functions.
 */
#include "search/picker.h"

MoveListEntry next_move_white(MovePicker* picker) { return next_move<WHITE>(picker); }
MoveListEntry next_move_black(MovePicker* picker) { return next_move<BLACK>(picker); }

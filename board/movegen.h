// Move generators and the capture-ordering table.
#pragma once

#include "board/types.h"

void init_capture_order();

#include "eval/material.h"
void init_material_table() {}

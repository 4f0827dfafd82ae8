#pragma once
void init_material_table();

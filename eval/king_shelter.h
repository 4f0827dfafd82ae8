#pragma once
void init_king_shelter();

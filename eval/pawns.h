#pragma once
void pawn_hash_alloc();

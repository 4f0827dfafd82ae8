#pragma once
void eval_cache_clear();
void gain_table_clear();

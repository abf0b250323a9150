#pragma once

constexpr int VALUE_STEP_MAX = 2000;
constexpr int VALUE_POOL_FACTOR = 5;

// Writes the n insertions and m queries of one test through output::put,
// filling the operation table and appending one pair per insertion to V.
void generate_script(int n, int m);

#pragma once
// The random operation script of a test, as drawn or shaped.
#include "shapes.h"

constexpr int VALUE_STEP_MAX = 2000;
constexpr int VALUE_POOL_FACTOR = 5;

// The draws that one test of n insertions and m queries takes, with or without
// a shape: 5n for the value pool, then a kind per operation, an id and a value
// per insertion, a k per query.
long long draws_of(int n, int m);

// Writes the n insertions and m queries of one test through output::put,
// filling the operation table and appending one pair per insertion to V.
void generate_script(int n, int m);

// The same script from the same draws, reshaped by the shape's stages in their order before
// it is written; V holds a pair for each insertion of the shaped script.
void generate_shaped_script(int n, int m, Shape shape);

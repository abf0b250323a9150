#pragma once

constexpr int VALUE_STEP_MAX = 2000;
constexpr int VALUE_POOL_FACTOR = 5;

// What a shaped test does to its drawn values.
struct Shape {
  int order;   // 1 rising along the script, -1 falling, 0 as drawn
  bool top;    // raised by one amount, so that the largest is 10000·n
  bool dense;  // replaced, in their order, by n consecutive integers
  bool ids;    // the ids given again by descending value: the largest gets id 1
};

// The draws that one test of n insertions and m queries takes, with or without
// a shape: 5n for the value pool, then a kind per operation, an id and a value
// per insertion, a k per query.
long long draws_of(int n, int m);

// Writes the n insertions and m queries of one test through output::put,
// filling the operation table and appending one pair per insertion to V.
void generate_script(int n, int m);

// The same script from the same draws, with its values reassigned by the
// shape before it is written; V holds the new values, sorted when shaped by value.
void generate_shaped_script(int n, int m, Shape shape);

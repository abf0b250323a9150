#pragma once
// The drawing of one script over the tables it is drawn into (kthgen's global ones, or a
// script's own in memory), and the lines of its input file: the one writer of that format.
#include <utility>
#include <vector>

#include "../op.h"
#include "random.h"

constexpr int VALUE_STEP_MAX = 2000;
constexpr int VALUE_POOL_FACTOR = 5;

// Where a script is drawn: its operations, the id pool (1 .. n), the value pool (0 .. 5n,
// entry 0 stays 0), a (value, operation number) pair per insertion and the kind decision's
// two counters, which the caller sets to 0.
struct ScriptTables {
  Op* ops;
  int* ids;
  int* values;
  std::vector<std::pair<int, int>>& pairs;
  int& inserted;
  int& queried;
};

// Kind of the next operation: a coin flip, corrected so that the script opens with an
// insertion and holds exactly n insertions and m queries.
inline int choose_kind(const ScriptTables& t, int n, int m) {
  int c = draw() % 2 + 1;
  if (c == 1 || t.inserted == 0) {
    if (++t.inserted <= n) return 1;
    t.inserted = n;
    return 2;
  }
  return ++t.queried > m ? 1 : 2;
}

// Draws the script into t, handing each operation to line as soon as it is drawn.
template <class Line>
void draw_script(const ScriptTables& t, int n, int m, Line line) {
  for (int i = 1; i <= n; i++) t.ids[i] = i;
  int ids_left = n;
  for (int i = 1; i <= VALUE_POOL_FACTOR * n; i++)
    t.values[i] = t.values[i - 1] + draw() % VALUE_STEP_MAX + 1;
  int values_left = VALUE_POOL_FACTOR * n;
  for (int i = 0; i < n + m; i++) {
    Op& op = t.ops[i];
    op.kind = choose_kind(t, n, m);
    if (op.kind == 2) {
      op.arg1 = draw() % t.inserted + 1;
    } else {
      int p = draw() % ids_left + 1;  // swap-with-last: the drawn entry gives way to the top
      op.arg1 = t.ids[p];
      t.ids[p] = t.ids[ids_left--];
      int q = draw() % values_left + 1;
      op.arg2 = t.values[q];
      t.values[q] = t.values[values_left--];
      t.pairs.emplace_back(op.arg2, i);
    }
    line(op);
  }
}

// The input file's first line, n and m, through put(number, end).
template <class Put>
void put_counts(int n, int m, Put put) {
  put(n, ' ');
  put(m, '\n');
}

// One operation line of the input file through put(number, end).
template <class Put>
void put_op(const Op& op, Put put) {
  put(op.kind, ' ');
  if (op.kind == 2) {
    put(op.arg1, '\n');
  } else {
    put(op.arg1, ' ');
    put(op.arg2, '\n');
  }
}

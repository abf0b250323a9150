// The drawn operation script: the draws of its kinds, ids, values and k, and its lines.
#include "generator.h"

#include "../driver/tables.h"
#include "../output/output.h"
#include "random.h"

// Kind of operation i: a coin flip, corrected so that the script opens with an
// insertion and holds exactly n insertions and m queries.
static int choose_kind(int n, int m) {
  int c = draw() % 2 + 1;
  if (c == 1 || inserted == 0) {
    if (++inserted <= n) return 1;
    inserted = n;
    return 2;
  }
  return ++queried > m ? 1 : 2;
}

// One operation line of the input file.
static void write_op(const Op& op) {
  output::put(op.kind, ' ');
  if (op.kind == 2) {
    output::put(op.arg1, '\n');
  } else {
    output::put(op.arg1, ' ');
    output::put(op.arg2, '\n');
  }
}

// Draws the script into A and V, writing each line as soon as it is drawn when write is set.
static void draw_script(int n, int m, bool write) {
  for (int i = 1; i <= n; i++) D[i] = i;
  int ids_left = n;
  for (int i = 1; i <= VALUE_POOL_FACTOR * n; i++) E[i] = E[i - 1] + draw() % VALUE_STEP_MAX + 1;
  int values_left = VALUE_POOL_FACTOR * n;
  for (int i = 0; i < n + m; i++) {
    Op& op = A[i];
    op.kind = choose_kind(n, m);
    if (op.kind == 2) {
      op.arg1 = draw() % inserted + 1;
    } else {
      int p = draw() % ids_left + 1;  // swap-with-last: the drawn entry gives way to the top
      op.arg1 = D[p];
      D[p] = D[ids_left--];
      int q = draw() % values_left + 1;
      op.arg2 = E[q];
      E[q] = E[values_left--];
      V.emplace_back(op.arg2, i);
    }
    if (write) write_op(op);
  }
}

long long draws_of(int n, int m) { return (VALUE_POOL_FACTOR + 3) * 1LL * n + 2LL * m; }

void generate_script(int n, int m) { draw_script(n, m, true); }

void generate_shaped_script(int n, int m, Shape shape) {
  draw_script(n, m, false);
  for (const ShapeRow* row : shape.at)
    if (row) row->act(n, m);
  for (int i = 0; i < n + m; i++) write_op(A[i]);
}

// kthgen's operation script: drawn into the global tables and written through the output
// buffer as it is drawn, or once shaped.
#include "generator.h"

#include "../driver/tables.h"
#include "../output/output.h"

namespace {

ScriptTables globals() { return {A, D, E, V, inserted, queried}; }

void write_op(const Op& op) { put_op(op, output::put); }

}  // namespace

long long draws_of(int n, int m) { return (VALUE_POOL_FACTOR + 3) * 1LL * n + 2LL * m; }

void generate_script(int n, int m) { draw_script(globals(), n, m, write_op); }

void generate_shaped_script(int n, int m, Shape shape) {
  draw_script(globals(), n, m, [](const Op&) {});
  reshape(globals(), n, m, shape);
  for (int i = 0; i < n + m; i++) write_op(A[i]);
}

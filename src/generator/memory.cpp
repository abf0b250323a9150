// A script in memory: drawn into tables of its own, shaped, and its input file as text. Nothing
// here reaches kthgen's global tables, so a program may draw scripts without them.
#include <algorithm>
#include <charconv>

#include "generator.h"

std::vector<Op> make_script(int n, int m, const Shape* shape) {
  std::vector<Op> ops(n + m);
  // The id pool holds ids 1 .. n, and the k of m queries while "first" reorders them.
  std::vector<int> ids(std::max(n + 1, m)), values(VALUE_POOL_FACTOR * n + 1);
  std::vector<std::pair<int, int>> pairs;
  int inserted = 0, queried = 0;
  ScriptTables t{ops.data(), ids.data(), values.data(), pairs, inserted, queried};
  draw_script(t, n, m, [](const Op&) {});
  if (shape) reshape(t, n, m, *shape);
  return ops;
}

std::string script_text(int n, int m, const std::vector<Op>& ops) {
  std::string text;
  auto put = [&text](int x, char end) {
    char digits[12];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
    text += end;
  };
  put_counts(n, m, put);
  for (const Op& op : ops) put_op(op, put);
  return text;
}

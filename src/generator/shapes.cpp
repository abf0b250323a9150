// The shapes' table and what each shape does to a drawn test in its tables: its values and ids
// (the pairs follow them), the places of its queries and their k.
#include "shapes.h"

#include <algorithm>

#include "generator.h"

namespace {

// The j-th insertion along the script gets the j-th value in rising (step 1) or falling order.
void order_values(const ScriptTables& t, int n, int m, int step) {
  std::sort(t.pairs.begin(), t.pairs.end());
  int j = step > 0 ? 0 : n - 1;
  for (int i = 0; i < n + m; i++) {
    if (t.ops[i].kind != 1) continue;
    t.ops[i].arg2 = t.pairs[j].first;
    t.pairs[j].second = i;
    j += step;
  }
}

void dense_values(const ScriptTables& t, int n, int) {
  std::sort(t.pairs.begin(), t.pairs.end());
  for (int j = 0; j < n; j++) t.ops[t.pairs[j].second].arg2 = t.pairs[j].first = j + 1;
}

void top_values(const ScriptTables& t, int n, int) {
  if (n == 0) return;
  int raise = VALUE_POOL_FACTOR * VALUE_STEP_MAX * n -
              std::max_element(t.pairs.begin(), t.pairs.end())->first;
  for (auto& [value, i] : t.pairs) t.ops[i].arg2 = value += raise;
}

void ids_by_value(const ScriptTables& t, int n, int) {
  std::sort(t.pairs.begin(), t.pairs.end());
  for (int j = 0; j < n; j++) t.ops[t.pairs[j].second].arg1 = n - j;
}

// The insertions, then the queries, each in its drawn order; the k wait in the id pool,
// which the script no longer needs (m entries from 0).
void insertions_first(const ScriptTables& t, int n, int m) {
  int j = 0, q = 0;
  for (int i = 0; i < n + m; i++)
    if (t.ops[i].kind == 1)
      t.ops[j++] = t.ops[i];
    else
      t.ids[q++] = t.ops[i].arg1;
  for (q = 0; q < m; q++) t.ops[n + q] = {2, t.ids[q], 0};
  for (j = 0; j < n; j++) t.pairs[j] = {t.ops[j].arg2, j};
}

// Each query's k becomes to(k, h), h the elements held at its place.
void move_k(const ScriptTables& t, int n, int m, int (*to)(int k, int h)) {
  int held = 0;
  for (int i = 0; i < n + m; i++)
    if (t.ops[i].kind == 1)
      held++;
    else
      t.ops[i].arg1 = to(t.ops[i].arg1, held);
}

// The lowest eighth of the h held: w = ceil(h/8) places from h down.
int deep_k(int k, int h) { return h - (k - 1) % ((h + 7) / 8); }

// The eighth around the median: w places from ceil(h/2) - floor(w/2).
int middle_k(int k, int h) {
  int w = (h + 7) / 8;
  return std::clamp((h + 1) / 2 - w / 2 + (k - 1) % w, 1, h);
}

}  // namespace

const ShapeRow SHAPES[] = {
    {"ascending", [](const ScriptTables& t, int n, int m) { order_values(t, n, m, 1); },
     "the values rise along the script", ORDER},
    {"descending", [](const ScriptTables& t, int n, int m) { order_values(t, n, m, -1); },
     "the values fall along the script", ORDER},
    {"top", top_values, "all raised by one amount, so that the largest is 10000*n", TOP},
    {"dense", dense_values, "replaced, in their order, by n consecutive integers from 1", DENSE},
    {"ids", ids_by_value, "the ids given again by value: the largest gets id 1, the next 2", IDS},
    {"first", insertions_first, "every insertion before the first query; each query keeps its k",
     FIRST},
    {"deep", [](const ScriptTables& t, int n, int m) { move_k(t, n, m, deep_k); },
     "each k moved into the lowest eighth of the elements held", DEPTH},
    {"middle", [](const ScriptTables& t, int n, int m) { move_k(t, n, m, middle_k); },
     "each k moved into the eighth around the median of those held", DEPTH},
};
const int SHAPE_COUNT = sizeof SHAPES / sizeof SHAPES[0];

void reshape(const ScriptTables& t, int n, int m, const Shape& shape) {
  for (const ShapeRow* row : shape.at)
    if (row) row->act(t, n, m);
}

bool shape_named(const std::string& text, Shape& shape) {
  shape = {};
  for (std::size_t from = 0;;) {
    std::size_t plus = text.find('+', from);
    std::string part = text.substr(from, plus - from);
    const ShapeRow* row = std::find_if(SHAPES, SHAPES + SHAPE_COUNT,
                                       [&](const ShapeRow& r) { return part == r.name; });
    if (row == SHAPES + SHAPE_COUNT || shape.at[row->stage]) return false;
    shape.at[row->stage] = row;
    if (plus == std::string::npos) return true;
    from = plus + 1;
  }
}

std::string shape_list() {
  int last = 0;  // where the last stage's shapes begin
  for (int r = 1; r < SHAPE_COUNT; r++)
    if (SHAPES[r].stage != SHAPES[r - 1].stage) last = r;
  std::string list = SHAPES[0].name;
  for (int r = 1; r < SHAPE_COUNT; r++) {
    list += SHAPES[r].stage == SHAPES[r - 1].stage ? " or " : r == last ? ", and " : ", ";
    list += SHAPES[r].name;
  }
  return list;
}

std::string shape_help() {
  std::string lines;
  for (const ShapeRow& r : SHAPES) {
    std::string name = r.name;
    lines += "  " + name + std::string(13 - name.size(), ' ') + r.help + "\n";
  }
  return lines;
}

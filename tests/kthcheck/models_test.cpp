// kthcheck's table of models: each row whole (a slow model's worst-case steps from the
// generated file, its shape and its real form), and the documents' table held to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../src/generator/shapes.h"
#include "../../src/kthcheck/forms.h"
#include "../../src/kthcheck/models.h"

namespace {

bool slow(const Model& md) { return md.insertion_ns > 0; }

// worst_steps.inc, as kthgen_rates --worst writes it, has one row for each slow model, in the
// table's order; a model added or renamed without running it again has none, and its hint
// would claim an estimate of 0 s for its slowest test.
TEST(ModelTable, EachSlowModelHasItsRowOfWorstSteps) {
  std::vector<std::string> slow_models, rows;
  for (int i = 0; i < MODEL_COUNT; i++)
    if (slow(MODELS[i])) slow_models.push_back(MODELS[i].name);
  for (int r = 0; r < WORST_STEPS_COUNT; r++) rows.push_back(WORST_STEPS[r].model);
  EXPECT_EQ(rows, slow_models) << "run build/bench/kthgen_rates --worst > "
                                  "src/kthcheck/worst_steps.inc";
  for (int i = 0; i < MODEL_COUNT; i++) {
    const Model& md = MODELS[i];
    SCOPED_TRACE(md.name);
    const WorstSteps* row = nullptr;
    for (int r = 0; r < WORST_STEPS_COUNT; r++)
      if (md.name == std::string(WORST_STEPS[r].model)) row = &WORST_STEPS[r];
    if (!slow(md) || !row) {
      EXPECT_EQ(md.worst_insertion + md.worst_query, 0);
      continue;
    }
    EXPECT_EQ(md.worst_insertion, row->insertions);
    EXPECT_EQ(md.worst_query, row->queries);
    EXPECT_GT(md.worst_insertion + md.worst_query, 0);
  }
}

// A slow model's shape is one that kthgen makes (its hint tells the user to run it, and the
// bench makes its slowest test with it), and the report has its real form to run.
TEST(ModelTable, EachSlowModelHasAShapeAndARealForm) {
  for (int i = 0; i < MODEL_COUNT; i++) {
    const Model& md = MODELS[i];
    if (!slow(md)) continue;
    Shape shape;
    EXPECT_TRUE(!*md.hint || shape_named(md.hint, shape)) << md.name << ": " << md.hint;
    EXPECT_NE(forms::find(md.name), nullptr) << md.name;
  }
}

std::string document(const std::string& name) {
  std::ifstream in(std::string(KTHGEN_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ns(double t) {
  char b[32];
  std::snprintf(b, sizeof b, "%g ns", t);
  return b;
}

// The docs' table of models lists every model in the table's order, with its time per step:
// "–" for an answer model, the insertions' figure first, then the queries' where it differs.
TEST(ModelTable, TheDocumentsGiveEachModelItsTimePerStep) {
  std::istringstream in(document("docs/shapes-and-models.md"));
  std::vector<std::string> listed, names, times;
  bool models = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) models = line == "## The wrong-solution models";
    if (!models || line.rfind("| `", 0) != 0) continue;
    listed.push_back(line.substr(3, line.find('`', 3) - 3));
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    times.push_back(cells.size() > 4 ? cells[4] : "");
  }
  for (int i = 0; i < MODEL_COUNT; i++) names.push_back(MODELS[i].name);
  ASSERT_EQ(listed, names);
  for (int i = 0; i < MODEL_COUNT; i++) {
    const Model& md = MODELS[i];
    SCOPED_TRACE(md.name);
    if (!slow(md)) {
      EXPECT_EQ(times[i], " – ");
      continue;
    }
    EXPECT_EQ(times[i].rfind(" " + ns(md.insertion_ns), 0), 0u) << times[i];
    if (md.query_ns > 0 && md.query_ns != md.insertion_ns) {
      EXPECT_NE(times[i].find(ns(md.query_ns)), std::string::npos) << times[i];
    }
  }
}

}  // namespace

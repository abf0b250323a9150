// The shapes' table against what is made from it and what the documents say of it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../src/generator/shapes.h"

namespace {

std::string document(const std::string& name) {
  std::ifstream in(std::string(KTHGEN_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The docs list every shape of the table, in its order, and quote the list that the
// unknown-shape message prints.
TEST(ShapeTable, TheDocumentsListTheTablesShapes) {
  std::istringstream in(document("docs/shapes-and-models.md"));
  std::vector<std::string> listed, names;
  bool shapes = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) shapes = line == "## Shapes";
    if (shapes && line.rfind("| `", 0) == 0)
      listed.push_back(line.substr(3, line.find('`', 3) - 3));
  }
  for (int r = 0; r < SHAPE_COUNT; r++) names.push_back(SHAPES[r].name);
  EXPECT_EQ(listed, names);
  for (const char* doc : {"docs/shapes-and-models.md", "docs/errors.md"}) {
    std::string text = document(doc);
    const std::string lead = "unknown shape \"up\"; the shapes are ";
    std::size_t at = text.find(lead);
    ASSERT_NE(at, std::string::npos) << doc;
    EXPECT_EQ(text.compare(at + lead.size(), shape_list().size() + 1, shape_list() + ","), 0)
        << doc;
  }
}

// A word of one shape from each stage, in no stage's order: each shape chosen at its stage,
// so that they act in the stages' order.
TEST(ShapeTable, AWordChoosesEachShapeAtItsStage) {
  Shape shape;
  ASSERT_TRUE(shape_named("middle+ids+first+top+descending+dense", shape));
  const char* chosen[STAGES] = {"descending", "dense", "top", "ids", "first", "middle"};
  for (int s = 0; s < STAGES; s++)
    EXPECT_STREQ(shape.at[s] ? shape.at[s]->name : "none", chosen[s]) << "stage " << s;
}

}  // namespace

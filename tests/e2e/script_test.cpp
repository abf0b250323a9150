// A script made in memory is, byte for byte, the input file that kthgen writes for the same seed,
// counts and shape, test after test of one run.
#include <cstdlib>
#include <string>

#include "../../src/generator/generator.h"
#include "../../src/generator/random.h"
#include "e2e_support.h"

namespace {

struct ScriptCase {
  int n, m;
  const char* shape;  // "" for none
};

TEST_F(Batch, ScriptInMemoryIsKthgensInputFile) {
  const ScriptCase cases[] = {
      {0, 0, ""},
      {1, 0, ""},
      {1, 4, ""},
      {40, 70, ""},
      {6000, 7000, ""},  // more than the output buffer holds
      {500, 900, "ascending+dense+ids"},
      {500, 900, "descending+top"},
      {300, 800, "first+deep"},
      {300, 800, "middle"},
      {1, 3, "first"},
  };
  const int count = sizeof cases / sizeof cases[0];
  std::string control = std::to_string(10 + count) + "\n", args = "--jobs 1";
  for (int i = 0; i < count; i++) {
    control += std::to_string(cases[i].n) + " " + std::to_string(cases[i].m) + "\n";
    if (*cases[i].shape) args += " --shape " + std::to_string(11 + i) + "=" + cases[i].shape;
  }
  setenv("KTHGEN_SEED", "2027", 1);
  Outcome r = tool("kthgen", args, control);
  unsetenv("KTHGEN_SEED");
  ASSERT_EQ(r.status, 0) << r.err;
  seed_draws(2027);
  for (int i = 0; i < count; i++) {
    const ScriptCase& c = cases[i];
    SCOPED_TRACE("test " + std::to_string(11 + i));
    Shape shape;
    ASSERT_TRUE(!*c.shape || shape_named(c.shape, shape));
    std::vector<Op> ops = make_script(c.n, c.m, *c.shape ? &shape : nullptr);
    ASSERT_EQ(static_cast<int>(ops.size()), c.n + c.m);
    EXPECT_EQ(script_text(c.n, c.m, ops), file("." + std::to_string(11 + i) + ".in"));
  }
}

}  // namespace

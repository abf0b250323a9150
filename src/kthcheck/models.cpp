// The report's cases and models, one row each.
#include "models.h"

#include <algorithm>
#include <iterator>

#include "report.h"

std::string largest() {
  return "n = " + std::to_string(MAX_N) + ", m = " + std::to_string(MAX_OPERATIONS - MAX_N);
}

std::string case_name(int i) {
  const char* const NAMES[] = {"n = 0", "n = 1", "m = 0", "m > n",        "n > 100000",
                               "",      "",      "k = 1", "k = inserted", "k > 100000"};
  if (i == 5) return "n = " + std::to_string(MAX_N);
  if (i == 6) return "n + m = " + std::to_string(MAX_OPERATIONS);
  return NAMES[i];
}

std::vector<bool> covers(const Script& s) {
  long long n = s.n, m = s.m;
  std::vector<bool> c = {n == 0,     n == 1,     m == 0 && n >= 1,        m > n,
                         n > 100000, n == MAX_N, n + m == MAX_OPERATIONS, false,
                         false,      false};
  int inserted = 0;
  for (const Op& op : s.ops) {
    if (op.kind == 1) {
      inserted++;
      continue;
    }
    c[7] = c[7] || (inserted >= 2 && op.arg1 == 1);
    c[8] = c[8] || (inserted >= 2 && op.arg1 == inserted);
    c[9] = c[9] || op.arg1 > 100000;
  }
  return c;
}

const double IO_NS = 200;

constexpr WorstSteps WORST_STEPS[] = {
#include "worst_steps.inc"
};
constexpr int WORST_STEPS_COUNT = static_cast<int>(std::size(WORST_STEPS));

namespace {

constexpr bool same(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

// One row of MODELS, built field by field by name: Row(NAME).cost(...).hint(...); a slow
// model's worst-case steps come from worst_steps.inc by its name.
class Row {
 public:
  constexpr explicit Row(const char* name) { m_.name = name; }
  constexpr Row& limit(long long l) { return m_.limit = l, *this; }
  constexpr Row& cost(Model::Cost c) { return m_.cost = c, *this; }
  constexpr Row& hint(const char* h) { return m_.hint = h, *this; }
  constexpr Row& at_largest() { return m_.at_largest = true, *this; }
  constexpr Row& simulate(long long (*f)(const Script&)) { return m_.simulate = f, *this; }
  // A slow model: its time per step, and the shape of its slowest test ("" random).
  constexpr Row& per_step(double insertion_ns, double query_ns) {
    m_.insertion_ns = insertion_ns, m_.query_ns = query_ns;
    return *this;
  }
  constexpr Row& slowest(const char* shape) { return hint(shape); }
  constexpr Row& variants() { return m_.variants = true, *this; }
  constexpr Row& slower(const char* s) { return m_.slower = s, *this; }
  constexpr Row& sized() { return m_.sized = true, *this; }
  constexpr operator Model() const {
    Model m = m_;
    for (const WorstSteps& w : WORST_STEPS)
      if (m.insertion_ns > 0 && same(w.model, m.name))
        m.worst_insertion = w.insertions, m.worst_query = w.queries;
    return m;
  }

 private:
  Model m_;
};

}  // namespace

constexpr Model MODELS[] = {
    Row("k-th smallest")
        .cost([](const Step& s, int) -> long long { return s.query && 2 * s.k != s.inserted + 1; })
        .hint("add a test with a query whose k is not the median, such as n = 10, m = 10"),
    // The (k+1)-th or the (k-1)-th, with k clamped into range: right for k = inserted and for k
    // = 1.
    Row("k off by one")
        .cost(
            [](const Step& s, int) -> long long { return s.query && s.k >= 2 && s.k < s.inserted; })
        .hint("add a test with a query of 2 <= k < the number inserted, such as n = 10, m = 10"),
    Row("later insertions counted")
        .cost([](const Step& s, int) -> long long { return s.query && s.rank != s.k; })
        .hint("add a test with a query before a greater value's insertion, such as n = 10, m = 10"),
    Row("100000 elements")
        .cost([](const Step& s, int) -> long long { return s.query && s.rank > 100000; })
        .hint("add a test with a query of k > 100000")
        .at_largest(),
    Row("1000000 operations")
        .limit(1000000)
        .cost([](const Step&, int) -> long long { return 1; })
        .hint("add a test with n + m > 1000000")
        .at_largest(),
    Row("values below 2^30")
        .cost([](const Step&, int) -> long long { return 0; })
        .simulate(high_misses)
        .hint("add a test with kthgen --shape N=top, n near 150000 (values on both sides of 2^30) "
              "and queries after its largest values, such as n = 150000, m = 150000"),
    Row("unbalanced search tree")
        .cost([](const Step& s, int) { return s.depth; })
        .per_step(1.9, 1.9)
        .slowest("ascending"),
    Row("walk from the largest")
        .cost([](const Step& s, int) { return s.query ? s.k : 0; })
        .per_step(4.3, 4.3)
        .slowest(""),
    Row("walk from the nearer end")
        .cost([](const Step& s, int) { return s.query ? std::min(s.k, s.inserted - s.k + 1) : 0; })
        .per_step(4.3, 4.3)
        .slowest(""),
    Row("sorted array of 4-byte values, kept ascending")
        .cost([](const Step& s, int) { return s.query ? 0 : s.greater; })
        .per_step(0.049, 0)
        .slowest("descending")
        .slower("(value, id) pairs instead of 4-byte values are slower there"),
    Row("sorted array of 4-byte values, kept descending")
        .cost([](const Step& s, int) { return s.query ? 0 : s.inserted - s.greater; })
        .per_step(0.049, 0)
        .slowest("ascending")
        .slower("(value, id) pairs instead of 4-byte values are slower there"),
    Row("scan per query")
        .cost([](const Step& s, int) { return s.query ? s.inserted : 0; })
        .per_step(1.1, 1.1)
        .slowest(""),
    Row("search tree with the id as priority")
        .cost([](const Step& s, int v) { return s.treap[v]; })
        .variants()
        .per_step(4.4, 4.4)
        .slowest("ids"),
    Row("buckets of 4-byte values over the value range")
        .cost([](const Step& s, int v) { return s.query ? s.bucket[0] : s.bucket[v]; })
        .variants()
        .per_step(0.049, 0.45)
        .slowest("dense")
        .slower("buckets filled from one end, or of (value, id) pairs, are slower on kthgen "
                "--shape N=dense+ascending and N=dense+descending"),
    // Counts over blocks of BLOCK ranks: the blocks above the answer's, then the ranks of its
    // own up to the answer.
    Row("blocks of ranks walked from the top")
        .cost([](const Step& s, int) -> long long {
          return s.query ? (s.rank - 1) / BLOCK + (s.rank - 1) % BLOCK + 2 : 1;
        })
        .per_step(0.23, 0.23)
        .slowest("first+deep")
        .sized(),
};

constexpr int MODEL_COUNT = static_cast<int>(std::size(MODELS));

int wrong::count() { return MODEL_COUNT; }
const char* wrong::name(int model) { return MODELS[model].name; }
std::string wrong::hint(int model) { return hint_of(MODELS[model]); }

std::string hint_of(const Model& md) {
  return md.at_largest ? std::string(md.hint) + ", such as " + largest() : md.hint;
}

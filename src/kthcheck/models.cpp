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

const Model MODELS[] = {
    {"k-th smallest", 0,
     [](const Step& s, int) -> long long { return s.query && 2 * s.k != s.inserted + 1; }, 0, 0,
     "add a test with a query whose k is not the median, such as n = 10, m = 10", 0, 0},
    // The (k+1)-th or the (k-1)-th, with k clamped into range: right for k = inserted and for k
    // = 1.
    {"k off by one", 0,
     [](const Step& s, int) -> long long { return s.query && s.k >= 2 && s.k < s.inserted; }, 0, 0,
     "add a test with a query of 2 <= k < the number inserted, such as n = 10, m = 10", 0, 0},
    {"later insertions counted", 0,
     [](const Step& s, int) -> long long { return s.query && s.rank != s.k; }, 0, 0,
     "add a test with a query before a greater value's insertion, such as n = 10, m = 10", 0, 0},
    {"100000 elements", 0,
     [](const Step& s, int) -> long long { return s.query && s.rank > 100000; }, 0, 0,
     "add a test with a query of k > 100000", 0, 0, false, true},
    {"1000000 operations", 1000000, [](const Step&, int) -> long long { return 1; }, 0, 0,
     "add a test with n + m > 1000000", 0, 0, false, true},
    {"values below 2^30", 0, [](const Step&, int) -> long long { return 0; }, 0, 0,
     "add a test with kthgen --shape N=top, n near 150000 (values on both sides of 2^30) and queries "
     "after its largest values, such as n = 150000, m = 150000",
     0, 0, false, false, "", false, high_misses},
    {"unbalanced search tree", 0, [](const Step& s, int) { return s.depth; }, 1.9, 1.9, "ascending",
     23058459126, 72806032240},
    {"walk from the largest", 0, [](const Step& s, int) { return s.query ? s.k : 0; }, 4.3, 4.3, "",
     0, 72696549693},
    {"walk from the nearer end", 0,
     [](const Step& s, int) { return s.query ? std::min(s.k, s.inserted - s.k + 1) : 0; }, 4.3, 4.3,
     "", 0, 36365297369},
    {"sorted array of 4-byte values, kept ascending", 0,
     [](const Step& s, int) { return s.query ? 0 : s.greater; }, 0.049, 0, "descending",
     23058244378, 0, false, false, "(value, id) pairs instead of 4-byte values are slower there"},
    {"sorted array of 4-byte values, kept descending", 0,
     [](const Step& s, int) { return s.query ? 0 : s.inserted - s.greater; }, 0.049, 0, "ascending",
     23058244378, 0, false, false, "(value, id) pairs instead of 4-byte values are slower there"},
    {"scan per query", 0, [](const Step& s, int) { return s.query ? s.inserted : 0; }, 1.1, 1.1, "",
     0, 145501796581},
    {"search tree with the id as priority", 0, [](const Step& s, int v) { return s.treap[v]; }, 4.4,
     4.4, "ids", 11542497139, 72696549693, true},
    {"buckets of 4-byte values over the value range", 0,
     [](const Step& s, int v) { return s.query ? s.bucket[0] : s.bucket[v]; }, 0.049, 0.45, "dense",
     11516176720, 785352, true, false,
     "buckets filled from one end, or of (value, id) pairs, are slower on kthgen --shape "
     "N=dense+ascending and N=dense+descending"},
    // Counts over blocks of BLOCK ranks: the blocks above the answer's, then the ranks of its
    // own up to the answer.
    {"blocks of ranks walked from the top", 0,
     [](const Step& s, int) -> long long {
       return s.query ? (s.rank - 1) / BLOCK + (s.rank - 1) % BLOCK + 2 : 1;
     },
     0.23, 0.23, "first+deep", 214748, 9908966571, false, false, "", true},
};

const int MODEL_COUNT = static_cast<int>(std::size(MODELS));

int wrong::count() { return MODEL_COUNT; }
const char* wrong::name(int model) { return MODELS[model].name; }
std::string wrong::hint(int model) { return hint_of(MODELS[model]); }

std::string hint_of(const Model& md) {
  return md.at_largest ? std::string(md.hint) + ", such as " + largest() : md.hint;
}

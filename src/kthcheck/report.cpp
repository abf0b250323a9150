#include "report.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "testset.h"

namespace {

const char* const NAMES[] = {"n = 0", "n = 1", "m = 0", "m > n", "n > 100000", "n = 214748",
                             "n + m = 1000100", "k = 1", "k = inserted", "k > 100000"};

// Which cases one script covers, in the order of NAMES.
std::vector<bool> covers(const Script& s) {
  long long n = s.n, m = s.m;
  std::vector<bool> c = {n == 0, n == 1, m == 0 && n >= 1, m > n, n > 100000, n == N_LIMIT,
                         n + m == OPERATIONS_LIMIT, false, false, false};
  int inserted = 0;
  for (const RefOp& op : s.ops) {
    if (op.kind == 1) {
      inserted++;
      continue;
    }
    c[7] = c[7] || (inserted >= 2 && op.a == 1);
    c[8] = c[8] || (inserted >= 2 && op.a == inserted);
    c[9] = c[9] || op.a > 100000;
  }
  return c;
}

// A passing file's bytes with its line ends set aside: every CR stands before an LF.
std::string without_crs(const std::string& bytes) {
  std::string r;
  r.reserve(bytes.size());
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(r), [](char c) { return c != '\r'; });
  return r;
}


// What the models see of one operation: an insertion, or a query with its true answer.
struct Step {
  bool query;
  long long k;            // a query's k
  long long inserted;     // the elements inserted before the operation
  int rank;               // descending rank among the test's n values: the new element's or the answer's
  long long depth;        // depth in the unbalanced search tree (root 1): the new node's or the answer's
  long long greater;      // an insertion: the greater values held before it
  bool high;              // a query: a value of 2^30 or more was inserted before it
};

struct Model {
  const char* name;
  long long limit;                  // a test whose steps add up to more than this catches the model
  long long (*cost)(const Step&);   // the steps of one operation
  const char* hint;                 // what test would catch it
};

const long long G = 1000000000;  // 10^9

// The models that answer wrongly cost 1 per answer that differs; the slow ones count steps.
const Model MODELS[] = {
    {"k-th smallest", 0, [](const Step& s) -> long long { return s.query && 2 * s.k != s.inserted + 1; },
     "add a test with a query whose k is not the median, such as n = 10, m = 10"},
    // Values are distinct: the (k+1)-th is never the k-th, and for k = inserted there is none.
    {"k off by one", 0, [](const Step& s) -> long long { return s.query; },
     "add a test with queries, such as n = 10, m = 10"},
    {"later insertions counted", 0, [](const Step& s) -> long long { return s.query && s.rank != s.k; },
     "add a test with a query before a greater value's insertion, such as n = 10, m = 10"},
    {"100000 elements", 0, [](const Step& s) -> long long { return s.query && s.rank > 100000; },
     "add a test with a query of k > 100000, such as n = 214748, m = 785352"},
    {"1000000 operations", 1000000, [](const Step&) -> long long { return 1; },
     "add a test with n + m > 1000000, such as n = 214748, m = 785352"},
    {"values below 2^30", 0, [](const Step& s) -> long long { return s.query && s.high; },
     "add a test with kthgen --shape N=top, n >= 107375 and queries after its largest value, such as "
     "n = 107375, m = 107375"},
    {"unbalanced search tree", G, [](const Step& s) { return s.depth; },
     "add a test with kthgen --shape N=ascending and n >= 44721"},
    {"walk from the largest", G, [](const Step& s) { return s.query ? s.k : 0; },
     "add a test whose queries' k add up to more than 10^9, such as n = 100000, m = 100000"},
    {"sorted array, shifting inserts", 20 * G, [](const Step& s) { return s.query ? 0 : s.greater; },
     "add a test with kthgen --shape N=descending and n >= 200001"},
    {"scan per query", G, [](const Step& s) { return s.query ? s.inserted : 0; },
     "add a test in which the elements inserted before each query add up to more than 10^9, such as "
     "n = 100000, m = 100000"},
};

// Counts of the ranks held so far, over ranks 1 .. n (a Fenwick tree).
class Held {
 public:
  explicit Held(int n) : t_(n + 1) {
    while (top_ * 2 <= n) top_ *= 2;
  }
  void add(int r) {
    for (; r < static_cast<int>(t_.size()); r += r & -r) t_[r]++;
  }
  int up_to(int r) const {  // held ranks 1 .. r
    int c = 0;
    for (; r > 0; r -= r & -r) c += t_[r];
    return c;
  }
  int kth(int k) const {  // the k-th smallest held rank, that is the k-th largest value held
    int p = 0;
    for (int b = top_; b > 0; b /= 2)
      if (p + b < static_cast<int>(t_.size()) && t_[p + b] < k) p += b, k -= t_[p];
    return p + 1;
  }

 private:
  std::vector<int> t_;
  int top_ = 1;
};

// The descending rank of each insertion's value among the test's values, in script order.
std::vector<int> descending_ranks(const Script& s) {
  std::vector<std::pair<int, int>> v;  // (value, insertion number)
  v.reserve(s.n);
  for (const RefOp& op : s.ops)
    if (op.kind == 1) v.emplace_back(op.value, static_cast<int>(v.size()));
  std::sort(v.begin(), v.end(), std::greater<>());
  std::vector<int> rank(v.size());
  for (std::size_t i = 0; i < v.size(); i++) rank[v[i].second] = static_cast<int>(i) + 1;
  return rank;
}

}  // namespace

int wrong::count() { return static_cast<int>(std::size(MODELS)); }
const char* wrong::name(int model) { return MODELS[model].name; }

// One pass in script order. A new node of an unbalanced search tree hangs below the deeper of
// its neighbours in value, so its depth comes from theirs, found among the held ranks.
std::vector<long long> wrong::steps(const Script& s) {
  std::vector<int> rank = descending_ranks(s);
  std::vector<long long> depth(rank.size() + 1);  // by rank
  Held held(static_cast<int>(rank.size()));
  std::vector<long long> total(std::size(::MODELS));
  int inserted = 0;
  bool high = false;
  for (const RefOp& op : s.ops) {
    Step st{op.kind == 2, op.a, inserted, 0, 0, 0, high};
    if (st.query) {
      st.rank = held.kth(op.a);
    } else {
      st.rank = rank[inserted];
      int g = held.up_to(st.rank - 1);
      long long above = g > 0 ? depth[held.kth(g)] : 0, below = g < inserted ? depth[held.kth(g + 1)] : 0;
      depth[st.rank] = std::max(above, below) + 1;
      held.add(st.rank);
      st.greater = g;
      inserted++;
      high = high || op.value >= (1 << 30);
    }
    st.depth = depth[st.rank];
    for (std::size_t i = 0; i < total.size(); i++) total[i] += ::MODELS[i].cost(st);
  }
  return total;
}

Report::Facts Report::measure(const Script& script, const std::string& in) const {
  Facts f;
  f.covers = covers(script);
  if (!all_caught_) f.steps = wrong::steps(script);
  f.hash = std::hash<std::string>()(without_crs(in));
  return f;
}

void Report::fold(const std::string& label, const Facts& f, const std::filesystem::path& path) {
  for (int i = 0; i < CASES; i++)
    if (f.covers[i] && first_[i].empty()) first_[i] = label;
  for (std::size_t i = 0; i < f.steps.size(); i++)
    if (f.steps[i] > MODELS[i].limit && caught_[i].empty()) caught_[i] = label;
  all_caught_ = std::none_of(caught_.begin(), caught_.end(), [](const std::string& l) { return l.empty(); });
  // Only a hash of each input is kept; a match is confirmed by reading both files again.
  auto [from, to] = inputs_.equal_range(f.hash);
  std::string bytes, earlier, reason;
  if (from != to && read_file(path, bytes, reason)) bytes = without_crs(bytes);
  for (auto it = from; it != to; ++it)
    if (read_file(it->second.path, earlier, reason) && without_crs(earlier) == bytes)
      return duplicates_.push_back("duplicate: " + label + " is the same as " + it->second.label);
  inputs_.emplace(f.hash, Input{label, path});
}

void Report::add(const std::string& label, const Script& script, const std::string& in,
                 const std::filesystem::path& path) {
  fold(label, measure(script, in), path);
}

std::vector<std::string> Report::lines() const {
  std::vector<std::string> r;
  for (int i = 0; i < CASES; i++)
    r.push_back(first_[i].empty() ? std::string("not covered: ") + NAMES[i]
                                  : std::string("covered: ") + NAMES[i] + " (" + first_[i] + ")");
  for (std::size_t i = 0; i < caught_.size(); i++)
    r.push_back(caught_[i].empty() ? std::string("not caught: ") + MODELS[i].name + ": " + MODELS[i].hint
                                   : std::string("caught: ") + MODELS[i].name + " (" + caught_[i] + ")");
  r.insert(r.end(), duplicates_.begin(), duplicates_.end());
  return r;
}

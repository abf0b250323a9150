// examine(): one pass over a script that gives every model its steps, with the
// held ranks, the runs of ids and the buckets that the models need.
#include <algorithm>
#include <functional>
#include <utility>

#include "models.h"
#include "report.h"

namespace {

constexpr int BUCKETS = 1024;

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

// The test's values by descending rank (from 1), and each insertion's rank in script order.
struct Ranks {
  std::vector<int> value, id, of_insertion;
};

Ranks ranks_of(const Script& s) {
  std::vector<std::pair<int, int>> v;  // (value, insertion number)
  std::vector<int> ids;
  v.reserve(s.n);
  for (const Op& op : s.ops)
    if (op.kind == 1) v.emplace_back(op.arg2, static_cast<int>(v.size())), ids.push_back(op.arg1);
  std::sort(v.begin(), v.end(), std::greater<>());
  Ranks r{std::vector<int>(v.size() + 1), std::vector<int>(v.size() + 1),
          std::vector<int>(v.size())};
  for (std::size_t i = 0; i < v.size(); i++) {
    r.value[i + 1] = v[i].first, r.id[i + 1] = ids[v[i].second];
    r.of_insertion[v[i].second] = static_cast<int>(i) + 1;
  }
  return r;
}

// What the pass keeps of each rank, together: a query reads it all at a random rank.
struct Rank {
  int up[2], down[2];   // the runs of ids around the rank, as runs_of says
  long long depth = 0;  // in the unbalanced search tree, once held
  int bucket = 0;       // of buckets over the value range
  int held = 0;
};

// Where the ids run monotone around each rank r: up[v] .. r and r .. down[v] are the ranks
// around r over which the id, going outward from r, only falls (v = 0, the smallest id at the
// root) or only rises (v = 1, the largest at the root). Every element held in such a run is an
// ancestor of r in that treap, as nothing between them is nearer the root.
std::vector<Rank> runs_of(const std::vector<int>& id) {
  int n = static_cast<int>(id.size()) - 1;
  std::vector<Rank> r(n + 2);
  for (int v = 0; v < 2; v++) {
    auto falls = [&](int from, int to) { return v == 0 ? id[to] < id[from] : id[to] > id[from]; };
    for (int x = 1; x <= n; x++) r[x].up[v] = x > 1 && falls(x, x - 1) ? r[x - 1].up[v] : x;
    for (int x = n; x >= 1; x--) r[x].down[v] = x < n && falls(x, x + 1) ? r[x + 1].down[v] : x;
  }
  return r;
}

// Each rank's bucket in at; the first rank of each bucket (ranks fall as buckets rise).
std::vector<int> fill_buckets(const Ranks& rk, std::vector<Rank>& at) {
  int n = static_cast<int>(rk.of_insertion.size());
  std::vector<int> first(BUCKETS);
  for (int r = 1; r <= n; r++) {
    long long b = (rk.value[r] - 1LL) * BUCKETS / (VALUE_FACTOR * n);
    at[r].bucket = static_cast<int>(std::min<long long>(std::max(b, 0LL), BUCKETS - 1));
  }
  for (int r = n; r >= 1; r--) first[at[r].bucket] = r;
  return first;
}

// The held neighbours in value of each insertion, when it comes: taken out of a list of all
// the ranks in reverse script order. 0 or n + 1 where there is none.
void find_neighbours(const Ranks& rk, std::vector<int>& above, std::vector<int>& below) {
  int n = static_cast<int>(rk.of_insertion.size());
  std::vector<int> prev(n + 2), next(n + 2);
  above.assign(n, 0), below.assign(n, 0);
  for (int r = 0; r <= n + 1; r++) prev[r] = r - 1, next[r] = r + 1;
  for (int j = n - 1; j >= 0; j--) {
    int r = rk.of_insertion[j];
    above[j] = prev[r], below[j] = next[r];
    next[prev[r]] = next[r], prev[next[r]] = prev[r];
  }
}

// The pass over a script in its order: the Step of each operation. A new node of an unbalanced
// search tree hangs below the deeper of its neighbours in value, so its depth comes from theirs.
class Pass {
 public:
  explicit Pass(const Script& s)
      : rk_(ranks_of(s)),
        at_(runs_of(rk_.id)),
        first_(fill_buckets(rk_, at_)),
        in_bucket_(BUCKETS),
        held_(static_cast<int>(rk_.of_insertion.size())) {
    find_neighbours(rk_, above_, below_);
  }
  Step next(const Op& op) {
    Step st{op.kind == 2, op.arg1, inserted_, 0, 0, 0, {0, 0}, {0, 0}};
    r_ = st.rank = st.query ? held_.kth(op.arg1) : rk_.of_insertion[inserted_];
    g_ = st.query ? op.arg1 - 1 : held_.up_to(r_ - 1);
    if (st.query)
      query(st);
    else
      insert(st);
    st.depth = at_[r_].depth;
    return st;
  }

 private:
  Ranks rk_;
  std::vector<Rank> at_;
  std::vector<int> first_, above_, below_;
  std::vector<long long> in_bucket_;  // the values held in each bucket
  Held held_;
  int inserted_ = 0;
  int r_ = 0, g_ = 0;  // the operation's rank, and the held ranks below it

  // Held ranks in lo .. r - 1 and in r + 1 .. hi; a short range by the marks.
  int before(int lo) const {
    int c = 0;
    if (r_ - lo > 32) return g_ - held_.up_to(lo - 1);
    for (int x = lo; x < r_; x++) c += at_[x].held;
    return c;
  }
  int after(int hi, bool query) const {
    int c = 0;
    if (hi - r_ > 32) return held_.up_to(hi) - g_ - query;
    for (int x = r_ + 1; x <= hi; x++) c += at_[x].held;
    return c;
  }
  void query(Step& st) const {
    const Rank& a = at_[r_];
    for (int v = 0; v < 2; v++) st.treap[v] = 1 + before(a.up[v]) + after(a.down[v], true);
    st.bucket[0] = std::min(BUCKETS - a.bucket, a.bucket + 1);
  }
  void insert(Step& st) {
    Rank& a = at_[r_];
    a.depth = std::max(at_[above_[inserted_]].depth, at_[below_[inserted_]].depth) + 1;
    for (int v = 0; v < 2; v++)
      st.treap[v] = 1 + std::max(before(a.up[v]), static_cast<int>(g_ > 0)) +
                    std::max(after(a.down[v], false), static_cast<int>(g_ < inserted_));
    st.bucket[0] = before(first_[a.bucket]);
    st.bucket[1] = in_bucket_[a.bucket]++ - st.bucket[0];
    held_.add(r_);
    a.held = 1;
    st.greater = g_;
    inserted_++;
  }
};

// The facts from the totals t[variant][query][model]: each model's steps and time in its cheaper
// variant.
Facts facts_of(const Script& s, std::vector<long long> (&t)[2][2]) {
  const int M = MODEL_COUNT;
  for (int i = 0; i < M; i++)
    if (!MODELS[i].variants) t[1][0][i] = t[0][0][i], t[1][1][i] = t[0][1][i];
  Facts f{covers(s), std::vector<long long>(M), std::vector<long long>(M), std::vector<double>(M),
          std::vector<int>(M)};
  double io = IO_NS * 1e-9 * (static_cast<long long>(s.n) + s.m);
  for (int i = 0; i < M; i++) {
    const Model& md = MODELS[i];
    double seconds[2];
    for (int v = 0; v < 2; v++)
      seconds[v] = io + 1e-9 * (md.insertion_ns * t[v][0][i] + md.query_ns * t[v][1][i]);
    int v = seconds[1] < seconds[0];
    f.steps[i] = t[v][0][i] + t[v][1][i];
    f.insertion_steps[i] = t[v][0][i];
    f.seconds[i] = md.insertion_ns > 0 ? seconds[v] : 0;
    f.variant[i] = v;
    if (md.simulate) f.steps[i] = md.simulate(s);
  }
  return f;
}

}  // namespace

Facts examine(const Script& s) {
  Pass pass(s);
  std::vector<long long> total[2][2];  // [variant][query]: the steps of each model
  for (auto& v : total) v[0].assign(MODEL_COUNT, 0), v[1].assign(MODEL_COUNT, 0);
  for (const Op& op : s.ops) {
    Step st = pass.next(op);
    for (int i = 0; i < MODEL_COUNT; i++)
      for (int v = 0; v <= MODELS[i].variants; v++) total[v][st.query][i] += MODELS[i].cost(st, v);
  }
  return facts_of(s, total);
}

std::vector<long long> wrong::steps(const Script& s) { return examine(s).steps; }

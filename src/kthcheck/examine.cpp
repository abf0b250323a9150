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

// The steps of each model in the whole script: [variant][query][model].
struct Totals {
  std::vector<long long> t[2][2];
};

// The facts from the totals: each model's steps and time in its cheaper variant.
Facts facts_of(const Script& s, Totals& total) {
  const int M = MODEL_COUNT;
  auto& t = total.t;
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

// One pass in script order. A new node of an unbalanced search tree hangs below the deeper of
// its neighbours in value, so its depth comes from theirs.
Facts examine(const Script& s) {
  Ranks rk = ranks_of(s);
  int n = static_cast<int>(rk.of_insertion.size());
  std::vector<Rank> at = runs_of(rk.id);
  std::vector<int> first = fill_buckets(rk, at), above, below;
  std::vector<long long> in_bucket(BUCKETS);  // the values held in each
  find_neighbours(rk, above, below);
  Held held(n);
  const int M = MODEL_COUNT;
  Totals total;  // [variant][query]: the steps of each model
  for (auto& v : total.t) v[0].assign(M, 0), v[1].assign(M, 0);
  int inserted = 0;
  for (const Op& op : s.ops) {
    Step st{op.kind == 2, op.arg1, inserted, 0, 0, 0, {0, 0}, {0, 0}};
    int r = st.rank = st.query ? held.kth(op.arg1) : rk.of_insertion[inserted];
    int g = st.query ? op.arg1 - 1 : held.up_to(r - 1);  // the held ranks below r
    // Held ranks in lo .. r - 1 and in r + 1 .. hi; a short range by the marks.
    auto before = [&](int lo) {
      int c = 0;
      if (r - lo > 32) return g - held.up_to(lo - 1);
      for (int x = lo; x < r; x++) c += at[x].held;
      return c;
    };
    auto after = [&](int hi) {
      int c = 0;
      if (hi - r > 32) return held.up_to(hi) - g - st.query;
      for (int x = r + 1; x <= hi; x++) c += at[x].held;
      return c;
    };
    if (st.query) {
      for (int v = 0; v < 2; v++) st.treap[v] = 1 + before(at[r].up[v]) + after(at[r].down[v]);
      st.bucket[0] = std::min(BUCKETS - at[r].bucket, at[r].bucket + 1);
    } else {
      at[r].depth = std::max(at[above[inserted]].depth, at[below[inserted]].depth) + 1;
      for (int v = 0; v < 2; v++)
        st.treap[v] = 1 + std::max(before(at[r].up[v]), static_cast<int>(g > 0)) +
                      std::max(after(at[r].down[v]), static_cast<int>(g < inserted));
      st.bucket[0] = before(first[at[r].bucket]);
      st.bucket[1] = in_bucket[at[r].bucket]++ - st.bucket[0];
      held.add(r);
      at[r].held = 1;
      st.greater = g;
      inserted++;
    }
    st.depth = at[r].depth;
    for (int i = 0; i < M; i++)
      for (int v = 0; v <= MODELS[i].variants; v++)
        total.t[v][st.query][i] += MODELS[i].cost(st, v);
  }
  return facts_of(s, total);
}

std::vector<long long> wrong::steps(const Script& s) { return examine(s).steps; }

// A reference-style solution of the task, for trying kthrun on a set:
// kthrun --accepted sol.cpp builds it (g++ -O2 -std=gnu++17 -static) and runs it.
// Offline: the values are ranked from the largest once, and a Fenwick tree
// over the ranks counts the elements inserted so far; a query descends it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int n, m;
std::vector<int> F;  // Fenwick tree: how many inserted elements have each rank

void add(int r) {
  for (; r <= n; r += r & -r) F[r]++;
}

// The smallest rank whose prefix holds k elements (k within 1 .. the count).
int kth(int k) {
  int r = 0;
  for (int step = 1 << 20; step; step >>= 1)
    if (r + step <= n && F[r + step] < k) r += step, k -= F[r];
  return r + 1;
}

int main() {
  if (std::scanf("%d %d", &n, &m) != 2) return 1;
  std::vector<int> kind(n + m), a(n + m), value(n + m);
  std::vector<std::pair<int, int>> by_value;  // (value, operation) per insertion
  for (int i = 0; i < n + m; i++) {
    if (std::scanf("%d %d", &kind[i], &a[i]) != 2) return 1;
    if (kind[i] == 1 && std::scanf("%d", &value[i]) != 1) return 1;
    if (kind[i] == 1) by_value.push_back({value[i], i});
  }
  std::sort(by_value.rbegin(), by_value.rend());
  std::vector<int> rank(n + m), id_of(n + 2);
  for (int r = 0; r < static_cast<int>(by_value.size()); r++) {
    rank[by_value[r].second] = r + 1;
    id_of[r + 1] = a[by_value[r].second];
  }
  F.assign(n + 1, 0);
  std::string out;
  int count = 0;
  for (int i = 0; i < n + m; i++) {
    if (kind[i] == 1) {
      add(rank[i]), count++;
    } else {
      int k = a[i];
      out += std::to_string(k >= 1 && k <= count ? id_of[kth(k)] : 0) + '\n';
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

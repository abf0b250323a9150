// A wrong solution, for trying kthrun on a set: kthrun --rejected wrong.cpp
// builds and runs it. It keeps the values in a sorted array,
// shifting the larger ones at each insertion (too slow for the largest
// tests), and answers 0 when k is the number inserted (an off-by-one).
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

int main() {
  int n, m;
  if (std::scanf("%d %d", &n, &m) != 2) return 1;
  std::vector<std::pair<int, int>> sorted;  // (value, id), rising
  for (int i = 0; i < n + m; i++) {
    int kind, a, value;
    if (std::scanf("%d %d", &kind, &a) != 2) return 1;
    if (kind == 1) {
      if (std::scanf("%d", &value) != 1) return 1;
      sorted.insert(std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(value, a)), {value, a});
    } else {
      int count = static_cast<int>(sorted.size());
      std::printf("%d\n", a >= 1 && a < count ? sorted[count - a].second : 0);
    }
  }
}

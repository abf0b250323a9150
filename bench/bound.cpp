// The bound for kthgen's own time: the same method and the same files
// (KTHGEN_SEED's draws, the pools drawn by swap-with-last, the two sorts, the
// rank tree with its halving search and final scan; the pairs sorted by one
// 64-bit key each, C fetched ahead of the scan), with nothing else: no
// checks, no messages, no interrupt handling, every routine in one unit so
// that the compiler inlines them all.
//   KTHGEN_SEED=1 bound < control      (in the folder that gets the files)
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "../src/op.h"

namespace {

constexpr int CAP = 1000100, POOL = 5000100, TREE = 214748, WINDOW = 3, STEP = 2000;

Op A[CAP];    // operations
int B[CAP];   // rank tree
int C[CAP];   // id of each descending rank
int D[CAP];   // id pool
int E[POOL];  // value pool
std::vector<std::pair<int, int>> V, W;
std::mt19937 engine;

char out[1 << 20];
int used;
std::FILE* file;

void put(int x, char end) {
  if (used > static_cast<int>(sizeof out) - 12) std::fwrite(out, 1, used, file), used = 0;
  char* p = std::to_chars(out + used, out + sizeof out, x).ptr;
  *p++ = end;
  used = static_cast<int>(p - out);
}

void open(const char* name) {
  if (file) std::fwrite(out, 1, used, file), std::fclose(file);
  used = 0;
  file = std::fopen(name, "wb");
}

int draw() { return static_cast<int>(engine() >> 1); }

// Pairs in their order, as one 64-bit key each.
std::uint64_t key(const std::pair<int, int>& p) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first) ^ 0x80000000u) << 32 |
         (static_cast<std::uint32_t>(p.second) ^ 0x80000000u);
}
bool before(const std::pair<int, int>& a, const std::pair<int, int>& b) { return key(a) < key(b); }

// f: ranks recorded at positions 1 .. x.
int f(int x) {
  int s = 0;
  for (; x; x &= x - 1) s += B[x];
  return s;
}

// g: records rank x.
void g(int x) {
  for (; x <= TREE; x += x & -x) B[x]++;
}

void test(int t, int n, int m) {
  char name[32];
  std::snprintf(name, sizeof name, ".%d.in", t);
  open(name);
  put(n, ' '), put(m, '\n');
  for (int x = 0; x <= n; x++) B[x] = 0;
  for (int x = n; x > 0 && x <= TREE; x += x & -x) B[x] = 0;
  V.clear(), W.clear();
  int inserted = 0, queried = 0;
  for (int i = 1; i <= n; i++) D[i] = i;
  for (int i = 1; i <= 5 * n; i++) E[i] = E[i - 1] + draw() % STEP + 1;
  int ids = n, values = 5 * n;
  for (int i = 0; i < n + m; i++) {
    Op& op = A[i];
    int c = draw() % 2 + 1;
    if (c == 1 || inserted == 0)
      op.kind = ++inserted <= n ? 1 : (inserted = n, 2);
    else
      op.kind = ++queried > m ? 1 : 2;
    if (op.kind == 2) {
      op.arg1 = draw() % inserted + 1;
      put(2, ' '), put(op.arg1, '\n');
      continue;
    }
    int p = draw() % ids + 1;
    op.arg1 = D[p], D[p] = D[ids--];
    int q = draw() % values + 1;
    op.arg2 = E[q], E[q] = E[values--];
    V.emplace_back(op.arg2, i);
    put(1, ' '), put(op.arg1, ' '), put(op.arg2, '\n');
  }
  std::sort(V.begin(), V.end(), before);
  for (int j = 0; j < n; j++) W.emplace_back(V[j].second, j);
  std::sort(W.begin(), W.end(), before);
  for (auto [i, j] : W) A[i].arg2 = n - j, C[n - j] = A[i].arg1;
  std::snprintf(name, sizeof name, ".%d.out", t);
  open(name);
  for (int i = 0; i < n + m; i++) {
    if (A[i].kind == 1) {
      g(A[i].arg2);
      continue;
    }
    int k = A[i].arg1, lo = 1, hi = n;
    while (hi - lo > WINDOW) {
      int mid = (lo + hi) / 2;
      if (f(mid) >= k)
        hi = mid;
      else
        lo = mid;
    }
    __builtin_prefetch(&C[lo]);
    for (int p = lo; p <= hi; p++)
      if (f(p) == k) {
        put(C[p], '\n');
        break;
      }
  }
}

}  // namespace

int main() {
  int last = 0, n = 0, m = 0;
  if (std::scanf("%d", &last) != 1) return 1;
  const char* seed = std::getenv("KTHGEN_SEED");
  engine.seed(static_cast<std::uint32_t>(std::strtoul(seed ? seed : "1", nullptr, 10)));
  for (int t = 11; t <= last; t++) {
    if (std::scanf("%d %d", &n, &m) != 2 && t == 11) return 1;
    test(t, n, m);
  }
  open(".bound");  // flushes the last file
  std::fclose(file);
  std::remove(".bound");
  return 0;
}

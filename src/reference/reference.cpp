#include "reference.h"

#include <algorithm>
#include <functional>

std::vector<int> reference_answers(const std::vector<Op>& ops) {
  std::vector<int> values;
  for (const Op& op : ops)
    if (op.kind == 1) values.push_back(op.arg2);
  std::sort(values.begin(), values.end(), std::greater<int>());
  int leaves = 1;
  while (leaves < static_cast<int>(values.size())) leaves *= 2;
  std::vector<int> count(2 * leaves), id(leaves);  // count[v]: insertions below node v
  std::vector<int> answers;
  int total = 0;
  for (const Op& op : ops) {
    if (op.kind == 1) {
      int leaf = static_cast<int>(
          std::lower_bound(values.begin(), values.end(), op.arg2, std::greater<int>()) -
          values.begin());
      id[leaf] = op.arg1;
      for (int v = leaf + leaves; v >= 1; v /= 2) count[v]++;
      total++;
      continue;
    }
    if (op.arg1 < 1 || op.arg1 > total) {
      answers.push_back(0);
      continue;
    }
    int v = 1, k = op.arg1;  // walk down, always toward the larger values first
    while (v < leaves) {
      if (count[2 * v] >= k)
        v = 2 * v;
      else
        k -= count[2 * v], v = 2 * v + 1;
    }
    answers.push_back(id[v - leaves]);
  }
  return answers;
}

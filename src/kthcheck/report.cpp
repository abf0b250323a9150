#include "report.h"

#include <algorithm>
#include <functional>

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

}  // namespace

void Report::add(const std::string& label, const Script& script, const std::string& in,
                 const std::filesystem::path& path) {
  std::vector<bool> c = covers(script);
  for (int i = 0; i < CASES; i++)
    if (c[i] && first_[i].empty()) first_[i] = label;
  // Only a hash of each input is kept; a match is confirmed by reading the earlier file again.
  std::string bytes = without_crs(in), earlier, reason;
  std::size_t hash = std::hash<std::string>()(bytes);
  auto [from, to] = inputs_.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (read_file(it->second.path, earlier, reason) && without_crs(earlier) == bytes)
      return duplicates_.push_back("duplicate: " + label + " is the same as " + it->second.label);
  inputs_.emplace(hash, Input{label, path});
}

std::vector<std::string> Report::lines() const {
  std::vector<std::string> r;
  for (int i = 0; i < CASES; i++)
    r.push_back(first_[i].empty() ? std::string("not covered: ") + NAMES[i]
                                  : std::string("covered: ") + NAMES[i] + " (" + first_[i] + ")");
  r.insert(r.end(), duplicates_.begin(), duplicates_.end());
  return r;
}

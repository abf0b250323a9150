// The checks of a test: an input file's counts and operations within the
// limits, its answers against the answer key, and the sizes that bound a read.
#include "check.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "lines.h"

namespace {

using std::string;
using std::string_view;

// Judges a test's two files line by line and returns the first fault as text, with an empty string
// meaning none. check_input sends each line through Lines and read_numbers, lets check_first_line
// set the script's counts, then has check_operation judge each later line against those counts and
// the shared Seen state, collecting the ops. check_answers derives the expected answers from these
// ops, so it needs a script that check_input has accepted. The size limits are computed from the
// counts alone, which first_line_counts can supply before the rest of a file is read.
string range(long long lo, long long hi) {
  return std::to_string(lo) + " .. " + std::to_string(hi);
}

bool in(long long x, long long lo, long long hi) { return lo <= x && x <= hi; }

// The counts on line 1 and the limits they must keep.
string check_first_line(const std::vector<long long>& f, Script& script) {
  if (f.size() != 2) return "expected \"n m\", found " + std::to_string(f.size()) + " numbers";
  // With n = 0 no query could ever be answered, so m must be 0 too; otherwise both counts share
  // MAX_OPERATIONS. An n out of range may give a meaningless max_m, but the check of n returns
  // before it is used.
  long long n = f[0], m = f[1], max_m = n == 0 ? 0 : MAX_OPERATIONS - n;
  if (!in(n, 0, MAX_N)) return "expected n in " + range(0, MAX_N) + ", found " + std::to_string(n);
  if (!in(m, 0, max_m)) return "expected m in " + range(0, max_m) + ", found " + std::to_string(m);
  script.n = static_cast<int>(n);
  script.m = static_cast<int>(m);
  return "";
}

// State of the operation lines read so far.
struct Seen {
  int inserted = 0, queried = 0;
  std::vector<int> id_line;                   // line of each id, 0 while unused
  std::unordered_map<long long, int> values;  // value -> its line
};

// Judges one line against the counts and the lines before it, and fills op only when it returns
// "". f holds at least one number, because read_numbers fails on an empty line.
string check_operation(const std::vector<long long>& f, int line, const Script& s, Seen& seen,
                       Op& op) {
  long long kind = f[0];
  if (kind != 1 && kind != 2) return "expected a kind of 1 or 2, found " + std::to_string(kind);
  std::size_t fields = kind == 1 ? 3 : 2;
  if (f.size() != fields)
    return "expected " + std::to_string(fields) + " numbers for " +
           (kind == 1 ? "an insertion" : "a query") + ", found " + std::to_string(f.size());
  if (kind == 1) {
    if (seen.inserted == s.n)
      return "expected a query after n = " + std::to_string(s.n) +
             " insertions, found an insertion";
    if (!in(f[1], 1, s.n))
      return "expected an id in " + range(1, s.n) + ", found " + std::to_string(f[1]);
    // Slot 0 stays unused so that ids 1 .. n index the table directly; the range check above must
    // therefore come first.
    if (seen.id_line.empty()) seen.id_line.assign(s.n + 1, 0);  // at the first insertion
    if (int other = seen.id_line[f[1]])
      return "expected an id not used before, found " + std::to_string(f[1]) + " (also on line " +
             std::to_string(other) + ")";
    long long top = VALUE_FACTOR * s.n;
    if (!in(f[2], 1, top))
      return "expected a value in " + range(1, top) + ", found " + std::to_string(f[2]);
    // emplace leaves an existing entry alone, so on a duplicate it->second is still the line that
    // used the value first.
    auto [it, fresh] = seen.values.emplace(f[2], line);
    if (!fresh)
      return "expected a value not used before, found " + std::to_string(f[2]) + " (also on line " +
             std::to_string(it->second) + ")";
    seen.id_line[f[1]] = line;
    seen.inserted++;
    op = {1, static_cast<int>(f[1]), static_cast<int>(f[2])};
    return "";
  }
  // Handled apart because the range of k below would read 1 .. 0.
  if (seen.inserted == 0) return "expected an insertion, found a query";
  if (seen.queried == s.m)
    return "expected an insertion after m = " + std::to_string(s.m) + " queries, found a query";
  // k is bounded by the insertions so far, not by n: after 3 of 5 insertions, k = 4 is a fault.
  if (!in(f[1], 1, seen.inserted))
    return "expected k in " + range(1, seen.inserted) + ", found " + std::to_string(f[1]);
  seen.queried++;
  op = {2, static_cast<int>(f[1]), 0};
  return "";
}

long long digit_count(long long x) { return x < 10 ? 1 : 1 + digit_count(x / 10); }

}  // namespace

long long input_size_limit(int n, int m) {
  // The constant counts the kind, two blanks and CR LF. For n = 5 the longest value is 50000, so
  // an insertion takes 5 + 1 + 5 = 11 bytes.
  long long insertion = 5 + digit_count(n) + digit_count(VALUE_FACTOR * n);  // "1 ID VALUE\r\n"
  long long query = 4 + digit_count(n);                                      // "2 K\r\n"
  return digit_count(n) + 1 + digit_count(m) + 2 + n * insertion + m * query;
}

// An answer is an id of at most n, followed by CR LF: n = 5, m = 7 gives 7 * 3 = 21 bytes.
long long answers_size_limit(int n, int m) { return m * (digit_count(n) + 2); }

bool first_line_counts(const string& bytes, Script& script) {
  string name, fault;  // Lines keeps a reference to its name
  Lines lines(bytes, name);
  string_view line;
  std::vector<long long> f;
  return !lines.at_end() && lines.next(line, fault) && read_numbers(line, f, fault) &&
         check_first_line(f, script).empty();
}

string check_input(const string& bytes, const string& name, Script& script) {
  if (string fault = encoding_fault(bytes, name); !fault.empty()) return fault;
  Lines lines(bytes, name);
  string_view line;
  string fault;
  std::vector<long long> f;
  if (lines.at_end()) return lines.after("expected \"n m\", found end of file");
  if (!lines.next(line, fault)) return fault;
  // When read_numbers fails, || skips the assignment, so its fault is the one reported.
  if (!read_numbers(line, f, fault) || !(fault = check_first_line(f, script)).empty())
    return lines.here(fault);
  // The tables grow with the lines there are, not with the counts that line 1 claims.
  Seen seen;
  long long lines_left = static_cast<long long>(bytes.size()) / 4;  // "2 1\n" is the shortest
  seen.values.reserve(std::min<long long>(script.n, lines_left));
  script.ops.clear();
  script.ops.reserve(std::min<long long>(script.n + script.m, lines_left));
  // check_operation caps insertions at n and queries at m, so n + m accepted lines hold exactly n
  // and m of them.
  for (int i = 0; i < script.n + script.m; i++) {
    if (lines.at_end())
      return lines.after("expected " + std::to_string(1 + script.n + script.m) +
                         " lines (1 + n + m), found end of file");
    if (!lines.next(line, fault)) return fault;
    Op op{};
    if (!read_numbers(line, f, fault) ||
        !(fault = check_operation(f, lines.number(), script, seen, op)).empty())
      return lines.here(fault);
    script.ops.push_back(op);
  }
  if (!lines.at_end())
    return lines.after("expected end of file after " + std::to_string(lines.number()) +
                       " lines (1 + n + m), found more");
  return "";
}

string check_answers(const string& bytes, const string& name, const Script& script) {
  if (string fault = encoding_fault(bytes, name); !fault.empty()) return fault;
  std::vector<int> expected = reference_answers(script.ops);
  Lines lines(bytes, name);
  string_view line;
  string fault;
  std::vector<long long> f;
  for (int answer : expected) {
    if (lines.at_end())
      return lines.after("expected " + std::to_string(answer) + ", found end of file");
    if (!lines.next(line, fault)) return fault;
    if (!read_numbers(line, f, fault)) return lines.here(fault);
    if (f.size() != 1)
      return lines.here("expected one id, found " + std::to_string(f.size()) + " numbers");
    if (f[0] != answer)
      return lines.here("expected " + std::to_string(answer) + ", found " + std::to_string(f[0]));
  }
  if (!lines.at_end())
    return lines.after("expected end of file after " + std::to_string(script.m) +
                       " answers, found more");
  return "";
}

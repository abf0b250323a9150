// kthpack's command line: its options, the layout, and the --samples grammar.
#include "pack.h"

#include <algorithm>

#include "../tool/options.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

namespace {

// A test number as a number; 0 when it has more digits than one holds.
unsigned long long number_value(const string& n) { return n.size() > 18 ? 0 : std::stoull(n); }

}  // namespace

const char* const USAGE =
    "usage: kthpack [--crlf] [--samples LIST] [--replace] [--jobs N] LAYOUT SOURCE... DEST\n"
    "Checks the test set in the folder SOURCE as kthcheck does and, when every test\n"
    "passes and has its answer file, writes it into DEST as LAYOUT:\n"
    "  kattis   DEST/data/secret/NN.in and NN.ans (Kattis, DOMjudge); the tests that\n"
    "           --samples LIST names (such as 1-2 or 1,3) go to DEST/data/sample/\n"
    "  polygon  DEST/tests/01 and 01.a, 02 and 02.a, ... (a Polygon package's tests,\n"
    "           numbered from 1 in the set's order)\n"
    "  plain    DEST/NN.in and NN.out\n"
    "NN is the test's number (hand-made tests 1 to 10 too), zero-padded to the width\n"
    "of the largest. Several SOURCEs go into one DEST, their tests in the order given,\n"
    "numbered from 1 across them (--samples names those numbers); tests with the same\n"
    "input get a \"duplicate:\" line. DEST may hold other files, such as a problem package: kthpack\n"
    "writes only test files, into folders that hold none. --replace (kattis, polygon)\n"
    "writes the new set beside the old one, swaps it in and removes the old tests.\n"
    "Lines end with LF, or with CR LF under --crlf. --jobs N checks and copies on\n"
    "up to N threads (default: one per core, as memory allows).\n"
    "Exit status: 0 written, 1 a test fails (nothing is written) or changed after its\n"
    "check, 2 a usage error, a refused DEST or SOURCE, or a read or write error (a\n"
    "failed write removes what this run created; the old set stays).\n";

const char* const SHORT_USAGE =
    "usage: kthpack [--crlf] [--samples LIST] [--replace] [--jobs N] kattis|polygon|plain SOURCE... DEST";

bool all_digits(const string& s, std::size_t from, std::size_t to) {
  return to > from && tool::digits(s.substr(from, to - from));
}

// kthpack's options that take the next word.
constexpr tool::Valueds VALUED = {{"--samples", "LIST", "1-2"}, {"--jobs", "N", "4"}};

string parse(const vector<string>& args, Options& o) {
  vector<string> words;
  for (std::size_t i = 0; i < args.size(); i++) {
    const string& a = args[i];
    if (a == "--crlf")
      o.crlf = true;
    else if (a == "--replace")
      o.replace = true;
    else if (const tool::Valued* v = tool::valued(VALUED, a); v && i + 1 == args.size())
      return tool::missing_value(*v);
    else if (a == "--samples")
      o.samples_given = true, o.samples = args[++i];
    else if (a == "--jobs") {
      if (string why = tool::jobs(args[++i], o.jobs, "threads"); !why.empty()) return why;
    } else if (tool::looks_like_option(a))
      return tool::unknown_option(a, VALUED) + "\n" + SHORT_USAGE;
    else
      words.push_back(a);
  }
  if (words.size() < 3 ||
      std::any_of(words.begin() + 1, words.end(), [](const string& w) { return w.empty(); }))
    return SHORT_USAGE;
  if (!layout_named(words[0], o.kind))
    return "unknown layout \"" + words[0] + "\": expected kattis, polygon or plain";
  if (o.samples_given && !*layout_of(o.kind).samples)
    return "--samples is for the kattis layout only: " + words[0] + " has no sample folder";
  if (o.replace && !*layout_of(o.kind).folder)  // nothing to swap in but the set itself
    return "--replace is for the kattis and polygon layouts only: a plain DEST holds only the set";
  o.sources.assign(words.begin() + 1, words.end() - 1);
  o.source_name = words[1], o.dest_name = words.back();
  return "";
}

string pick_samples(const string& list, const vector<Entry>& entries, const string& source_name,
                    vector<char>& sample) {
  const string bad = "--samples " + list + ": expected test numbers and ranges such as 1-2 or 1,3";
  vector<unsigned long long> numbers;
  for (const Entry& e : entries)
    if (!e.number.empty()) numbers.push_back(number_value(e.number));
  sample.assign(numbers.size(), 0);
  std::size_t start = 0;
  do {
    std::size_t comma = std::min(list.find(',', start), list.size());
    string item = list.substr(start, comma - start);
    std::size_t dash = std::min(item.find('-'), item.size());
    string lo = item.substr(0, dash), hi = dash < item.size() ? item.substr(dash + 1) : lo;
    long long a, b;
    const long long most = 999999999999999999;  // 18 digits, as number_value reads a test's
    if (!tool::whole(lo, 1, most, a) || !tool::whole(hi, 1, most, b)) return bad;
    if (a > b) return bad;
    for (unsigned long long want = a, last = b;; want++) {  // each of a .. b must be a test
      auto at = std::find(numbers.begin(), numbers.end(), want);
      if (at == numbers.end() || *at != want)
        return "--samples " + list + ": the set in " + source_name + " has no test " +
               std::to_string(want);
      sample[at - numbers.begin()] = 1;
      if (want == last) break;
    }
    start = comma + 1;
  } while (start <= list.size());
  return "";
}

}  // namespace pack

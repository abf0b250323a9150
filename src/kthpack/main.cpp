// kthpack: checks a test set as kthcheck does, then writes it in a judge's layout.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "../interrupt/interrupt.h"
#include "../kthcheck/testset.h"
#include "../lock/lock.h"
#include "../tool/parallel.h"
#include "../tool/tool.h"
#include "disk.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace {

const char* const USAGE =
    "usage: kthpack [--crlf] [--samples LIST] [--replace] [--jobs N] LAYOUT SOURCE DEST\n"
    "Checks the test set in the folder SOURCE as kthcheck does and, when every test\n"
    "passes and has its answer file, writes it into DEST as LAYOUT:\n"
    "  kattis   DEST/data/secret/NN.in and NN.ans (Kattis, DOMjudge); the tests that\n"
    "           --samples LIST names (such as 1-2 or 1,3) go to DEST/data/sample/\n"
    "  polygon  DEST/tests/01 and 01.a, 02 and 02.a, ... (a Polygon package's tests,\n"
    "           numbered from 1 in the set's order)\n"
    "  plain    DEST/NN.in and NN.out\n"
    "NN is the test's number (hand-made tests 1 to 10 too), zero-padded to the width\n"
    "of the largest. DEST may hold other files, such as a problem package: kthpack\n"
    "writes only test files, into folders that hold none. --replace (kattis, polygon)\n"
    "writes the new set beside the old one, swaps it in and removes the old tests.\n"
    "Lines end with LF, or with CR LF under --crlf. --jobs N checks and copies on\n"
    "up to N threads (default: one per core, as memory allows).\n"
    "Exit status: 0 written, 1 a test fails (nothing is written) or changed after its\n"
    "check, 2 a usage error, a refused DEST or SOURCE, or a read or write error (a\n"
    "failed write removes what this run created; the old set stays).\n";

const char* const SHORT_USAGE =
    "usage: kthpack [--crlf] [--samples LIST] [--replace] [--jobs N] kattis|polygon|plain SOURCE DEST";

enum class Kind { kattis, polygon, plain };

struct Options {
  bool crlf = false, replace = false, samples_given = false;
  int jobs = 0;  // 0: one thread per core
  string samples;  // LIST
  Kind kind = Kind::kattis;
  string source_name, dest_name;
};

// A folder that the set is written into, as the user sees it: DEST/data/secret.
struct Target {
  string rel;                     // under DEST: "data/secret/", "tests/", ""
  fs::path dir, side, aside;      // the folder; the new set's folder beside it; the old one's, moved aside
  string shown, side_shown, aside_shown;  // as messages name them
  bool existed = false;
  vector<string> old_tests, others;  // names in dir: test files of the layout, and the rest
  enum { none, renamed, exchanged, two_renames } swap = none;
  std::size_t moved = 0;          // of others, moved into side
};

// One file to write, with the digest of the bytes that were checked.
struct Planned {
  fs::path from;
  string from_shown;
  std::size_t target;
  string name;  // under the target folder
  std::uint64_t digest;
  bool answers;
};

int status_of(int status, const string& why) {
  tool::complain(why);
  return status;
}

// Ends a run that fails after it may have created something: removes that.
int fail(int status, const string& why) {
  interrupt::block();  // for good: the outcome stands
  interrupt::remove_paths();
  if (!why.empty()) tool::complain(why);
  return status;
}

bool digits(const string& s, std::size_t from, std::size_t to) {
  return to > from && std::all_of(s.begin() + from, s.begin() + to, [](char c) { return c >= '0' && c <= '9'; });
}

bool ends_with(const string& s, const char* end) {
  std::size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// Whether a name in a target folder is a test file of the layout.
bool test_file(Kind kind, const string& n) {
  if (kind == Kind::kattis) return ends_with(n, ".in") || ends_with(n, ".ans");
  if (kind == Kind::polygon) return digits(n, 0, n.size()) || (ends_with(n, ".a") && digits(n, 0, n.size() - 2));
  return (ends_with(n, ".in") && digits(n, 0, n.size() - 3)) || (ends_with(n, ".out") && digits(n, 0, n.size() - 4));
}

// Parses the options and the three words; "" or a usage error.
string parse(const vector<string>& args, Options& o) {
  vector<string> words;
  for (std::size_t i = 0; i < args.size(); i++) {
    const string& a = args[i];
    if (a == "--crlf") o.crlf = true;
    else if (a == "--replace") o.replace = true;
    else if (a == "--samples" && i + 1 < args.size()) o.samples_given = true, o.samples = args[++i];
    else if (a == "--samples") return "--samples needs a LIST of tests, such as 1-2 or 1,3";
    else if (a == "--jobs" && i + 1 == args.size()) return "--jobs needs a number of threads";
    else if (a == "--jobs") {
      if (string why = parallel::parse_jobs(args[++i], o.jobs); !why.empty()) return why;
    }
    else if (a.size() > 1 && a[0] == '-') return "unknown option " + a + "\n" + SHORT_USAGE;
    else words.push_back(a);
  }
  if (words.size() != 3 || words[1].empty() || words[2].empty()) return SHORT_USAGE;
  const char* names[] = {"kattis", "polygon", "plain"};
  int k = 0;
  while (k < 3 && words[0] != names[k]) k++;
  if (k == 3) return "unknown layout \"" + words[0] + "\": expected kattis, polygon or plain";
  o.kind = static_cast<Kind>(k);
  if (o.samples_given && o.kind != Kind::kattis)
    return "--samples is for the kattis layout only: " + words[0] + " has no sample folder";
  if (o.replace && o.kind == Kind::plain)
    return "--replace is for the kattis and polygon layouts only: a plain DEST holds only the set";
  o.source_name = words[1], o.dest_name = words[2];
  return "";
}

// A test number as a number; 0 when it has more digits than one holds.
unsigned long long value(const string& n) { return n.size() > 18 ? 0 : std::stoull(n); }

// Marks the tests that LIST names in `sample`; "" or why LIST is refused.
string pick_samples(const string& list, const vector<Entry>& entries, const string& source_name,
                    vector<char>& sample) {
  const string bad = "--samples " + list + ": expected test numbers and ranges such as 1-2 or 1,3";
  vector<unsigned long long> numbers;
  for (const Entry& e : entries)
    if (!e.number.empty()) numbers.push_back(value(e.number));
  sample.assign(numbers.size(), 0);
  std::size_t start = 0;
  do {
    std::size_t comma = std::min(list.find(',', start), list.size());
    string item = list.substr(start, comma - start);
    std::size_t dash = std::min(item.find('-'), item.size());
    string lo = item.substr(0, dash), hi = dash < item.size() ? item.substr(dash + 1) : lo;
    if (!digits(lo, 0, lo.size()) || !digits(hi, 0, hi.size()) || lo.size() > 18 || hi.size() > 18)
      return bad;
    unsigned long long a = std::stoull(lo), b = std::stoull(hi);
    if (a > b || a == 0) return bad;
    for (unsigned long long want = a;; want++) {  // each of a .. b must be a test of the set
      auto at = std::find(numbers.begin(), numbers.end(), want);
      if (at == numbers.end() || *at != want)
        return "--samples " + list + ": the set in " + source_name + " has no test " + std::to_string(want);
      sample[at - numbers.begin()] = 1;
      if (want == b) break;
    }
    start = comma + 1;
  } while (start <= list.size());
  return "";
}

// Where two tests of the set have one number (a Kattis package's data/sample/01
// beside data/secret/01), every test is numbered anew from 1 in the set's
// order, the samples first. True when it renumbered.
bool renumber(vector<Entry>& entries) {
  vector<string> numbers;
  for (const Entry& e : entries)
    if (!e.number.empty()) numbers.push_back(e.number);
  std::sort(numbers.begin(), numbers.end());
  if (std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end()) return false;
  std::size_t n = 0;
  for (Entry& e : entries)
    if (!e.number.empty()) e.number = std::to_string(++n);
  return true;
}

// Whether two names of a path are the same; Windows ignores letter case.
bool same_name(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
#else
  return a == b;
#endif
}

// Whether path lies in folder or is it: by their resolved names, and by the
// identity of each existing folder above path (a bind mount, a junction).
bool inside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  bool by_name = true;
  // An empty name is a trailing separator; the loop ends before i would pass p's end.
  for (auto i = p.begin(), j = f.begin(); j != f.end() && !j->empty(); ++i, ++j)
    if (i == p.end() || !same_name(*i, *j)) {
      by_name = false;
      break;
    }
  if (by_name) return true;
  for (fs::path up = p; !up.empty(); up = up.parent_path()) {
    if (fs::equivalent(up, folder, ec)) return true;
    if (up == up.parent_path()) break;
  }
  return false;
}

// The same folder reached from SOURCE's parent, when DEST names it from inside SOURCE.
string outside(const string& dest_name, const string& source_name) {
  fs::path d = tool::path(dest_name).lexically_normal(), s = tool::path(source_name).lexically_normal();
  if (d.is_absolute() || s.is_absolute()) return "";
  fs::path r = d.lexically_relative(s);
  if (r.empty() || *r.begin() == ".." || r == ".") return "";
  return ((s / "..").lexically_normal() / r).lexically_normal().generic_u8string();
}

// The reason for a refused DEST, or "".
string refused_dest(const fs::path& dest, const Options& o) {
  std::error_code ec;
  const string& name = o.dest_name;
  fs::file_status link = fs::symlink_status(dest, ec);
  if (ec && link.type() != fs::file_type::not_found) return "cannot read " + name + ": " + ec.message();
  fs::file_status status = fs::status(dest, ec);
  if (fs::is_symlink(link) && !fs::exists(status)) return name + " is a symbolic link that leads nowhere";
  if (fs::exists(status) && !fs::is_directory(status)) return name + " exists and is not a folder";
  if (!inside(dest, tool::path(o.source_name))) return "";
  string why = name + " lies inside the set's folder " + o.source_name;
  string there = outside(name, o.source_name);
  return there.empty() ? why : why + "; give a DEST outside it, such as " + there;
}

// The name with a separator after it, '\\' on Windows, unless it ends with one.
string with_slash(string shown) {
  if (shown.back() != '/' && shown.back() != '\\') shown += tool::native("/");
  return shown;
}

// The reason for a SOURCE inside a folder that the run writes or replaces, or
// such a folder inside SOURCE (a link under DEST that leads into it), or "".
string refused_source(const vector<Target>& targets, const Options& o) {
  fs::path source = tool::path(o.source_name);
  for (const Target& t : targets) {
    if (!o.samples_given && t.rel == "data/sample/") continue;
    if (inside(source, t.dir))
      return "the set's folder " + o.source_name + " lies inside " + t.shown + ", which this run " +
             (o.replace ? "replaces" : "writes into") + "; give a SOURCE outside it, or another DEST";
    if (inside(t.dir, source)) return t.shown + " lies inside the set's folder " + o.source_name;
  }
  return "";
}

// Creates a folder, registered for removal; "" or "cannot write SHOWN: REASON".
// One that exists already is passed over.
string make_one(const fs::path& path, const string& shown) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "";
  string why = disk::make_folder(path);
  return why.empty() ? "" : "cannot write " + shown + ": " + why;
}

// DEST and the folders above it that are missing, from the top down. A folder
// above DEST that another run has made meanwhile is used as it is.
string make_dest(const fs::path& dest) {
  fs::path prefix;
  std::error_code ec;
  for (const fs::path& part : dest) {
    prefix /= part;
    if (!prefix.has_filename()) continue;
    string why = make_one(prefix, tool::name(prefix));
    if (why.empty()) continue;
    if (fs::exists(prefix, ec) && !fs::is_directory(prefix, ec)) return tool::name(prefix) + " exists and is not a folder";
    if (prefix == dest || !fs::is_directory(prefix, ec)) return why;
  }
  return "";
}

// The folders of rel ("data/secret/") under DEST, made as make_dest makes DEST.
string make_under(const fs::path& dest, const string& dest_name, const string& rel) {
  for (std::size_t slash = rel.find('/'); slash != string::npos; slash = rel.find('/', slash + 1)) {
    string sub = rel.substr(0, slash);
    if (string why = make_one(dest / tool::path(sub), with_slash(dest_name) + tool::native(sub)); !why.empty())
      return why;
  }
  return "";
}

// Whether the folder is a link to another: a symbolic link, or on Windows any
// reparse point (a junction too), which MinGW's symlink_status does not report.
bool is_link(const fs::path& dir) {
#ifdef _WIN32
  DWORD attributes = GetFileAttributesW(dir.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(dir, ec));
#endif
}

// Lists a target folder that exists; "" or why the run is refused.
string scan(Target& t, Kind kind, bool replace) {
  std::error_code ec;
  fs::file_status s = fs::status(t.dir, ec);
  if (!fs::exists(s)) return "";
  if (!fs::is_directory(s)) return t.shown + " exists and is not a folder";
  if (replace && is_link(t.dir))  // a rename would move the link, not its folder
    return t.shown + " is a symbolic link, and --replace swaps folders, not links: make " + t.shown +
           " a folder of its own";
  t.existed = true;
  for (fs::directory_iterator it(t.dir, ec), end; !ec && it != end; it.increment(ec)) {
    string n = tool::name(it->path().filename());
    (test_file(kind, n) ? t.old_tests : t.others).push_back(n);
  }
  if (ec) return "cannot read folder " + t.shown + ": " + ec.message();
  std::sort(t.old_tests.begin(), t.old_tests.end());
  std::sort(t.others.begin(), t.others.end());
  if (t.old_tests.empty() || replace) return "";
  string why = t.shown + " already holds test files (" + t.old_tests[0] +
               (t.old_tests.size() > 1 ? " and " + std::to_string(t.old_tests.size() - 1) + " more" : "") + ")";
  return why + (kind == Kind::plain ? "; remove them, or give another DEST" : "; --replace replaces them");
}

// A folder that a --replace run cut off left beside a target, or "". Cut off
// between its two renames, the run left the target missing and both sets whole.
string leftover(const Target& t) {
  std::error_code ec;
  auto there = [&](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); };
  if (!there(t.dir) && there(t.side) && there(t.aside))
    return t.shown + " is missing: a kthpack --replace run was cut off between two renames; " + t.side_shown +
           " holds the new set with the other files of " + t.shown + ", " + t.aside_shown +
           " the old set: rename " + t.side_shown + " to " + t.shown + " and remove " + t.aside_shown;
  for (const string* p : {&t.side_shown, &t.aside_shown})
    if (there(p == &t.side_shown ? t.side : t.aside))
      return *p + " is left from a kthpack --replace run that was cut off; it holds the old set or the "
             "new one, perhaps in part, and perhaps other files of " + t.shown +
             ": keep what you need of it and remove it";
  return "";
}

string size_text(std::uint64_t bytes) {
  char text[64];
  if (bytes < 1024) std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  else if (bytes < (1 << 20)) std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024.0);
  else std::snprintf(text, sizeof text, "%.1f MiB", bytes / 1048576.0);
  return text;
}

// Swaps one target's new folder in, the old folder's other files first.
string swap_in(Target& t) {
  string why;
  for (; t.moved < t.others.size(); t.moved++)
    if (!(why = disk::move(t.dir / tool::path(t.others[t.moved]), t.side / tool::path(t.others[t.moved]))).empty())
      return "cannot move " + with_slash(t.shown) + t.others[t.moved] + " into the new set's folder: " + why;
  if (!t.existed) {
    if (!(why = disk::move(t.side, t.dir)).empty()) return "cannot rename " + t.side_shown + ": " + why;
    return t.swap = Target::renamed, "";
  }
  bool unsupported = false;
  if ((why = disk::exchange(t.dir, t.side, unsupported)).empty()) return t.swap = Target::exchanged, "";
  if (!unsupported) return "cannot swap " + t.side_shown + " for " + t.shown + ": " + why;
  if (!(why = disk::move(t.dir, t.aside)).empty()) return "cannot rename " + t.shown + ": " + why;
  t.swap = Target::two_renames;
  if (!(why = disk::move(t.side, t.dir)).empty()) return "cannot rename " + t.side_shown + ": " + why;
  return "";
}

// Undoes what swap_in did; false when a step cannot be undone.
bool swap_back(Target& t) {
  bool ok = true;
  bool unsupported;
  if (t.swap == Target::renamed) ok = disk::move(t.dir, t.side).empty();
  if (t.swap == Target::exchanged) ok = disk::exchange(t.dir, t.side, unsupported).empty();
  if (t.swap == Target::two_renames) {
    if (!fs::exists(t.side)) ok = disk::move(t.dir, t.side).empty();
    ok = ok && disk::move(t.aside, t.dir).empty();
  }
  t.swap = Target::none;
  while (ok && t.moved > 0) {
    t.moved--;
    ok = disk::move(t.side / tool::path(t.others[t.moved]), t.dir / tool::path(t.others[t.moved])).empty();
  }
  return ok;
}

// After the swap: removes the old set's test files, each listed, and its folder.
string remove_old(const Target& t, vector<string>& lines) {
  bool exchanged = t.swap == Target::exchanged;
  const fs::path& old = exchanged ? t.side : t.aside;
  const string& shown = exchanged ? t.side_shown : t.aside_shown;
  std::error_code ec;
  for (const string& n : t.old_tests) {
    if (fs::remove(old / tool::path(n), ec)) lines.push_back("removed the old " + t.rel + n);
    else if (ec) return "cannot remove the old " + with_slash(t.shown) + n + " from " + shown + ": " + ec.message();
  }
  if (!fs::remove(old, ec)) return "cannot remove " + shown + ": " + (ec ? ec.message() : "it is gone");
  return "";
}

// The tests in a data/sample that this run leaves as it is ("01, 02"), or "".
string kept_samples(Target t) {
  scan(t, Kind::kattis, false);  // only its list of test files is wanted here
  string stems;
  for (std::size_t i = 0; i < t.old_tests.size(); i++) {
    const string& n = t.old_tests[i];
    string stem = n.substr(0, n.rfind('.'));
    if (i == 0 || stem != t.old_tests[i - 1].substr(0, t.old_tests[i - 1].rfind('.')))
      stems += (stems.empty() ? "" : ", ") + stem;
  }
  return stems;
}

// The files and success lines of a checked set; the verdicts of the tests
// that fail, and a status other than 0 when any does.
struct Plan {
  vector<Planned> files;
  vector<string> lines;
  std::size_t tests = 0;
};

// A read error's "cannot read NAME: ..." with NAME inside the set's folder, as
// the copy names it (on Windows with '\\' in NAME too).
string in_folder(const string& verdict, const string& from, const Entry& e) {
  for (const string& name : {e.in_name, e.out_name}) {
    const string head = "cannot read " + name + ": ";
    if (!name.empty() && verdict.rfind(head, 0) == 0)
      return "cannot read " + from + tool::native(name) + verdict.substr(head.size() - 2);
  }
  return verdict;
}

int check_set(const vector<Entry>& entries, const vector<char>& sample, const Options& o,
              const vector<Target>& targets, Plan& plan) {
  std::size_t width = 0, index = 0;
  for (const Entry& e : entries) width = std::max(width, e.number.size());
  const char* in_end = o.kind == Kind::polygon ? "" : ".in";
  const char* out_end = o.kind == Kind::kattis ? ".ans" : o.kind == Kind::polygon ? ".a" : ".out";
  string from = o.source_name == "." ? "" : with_slash(o.source_name);
  int status = 0;
  // Each test is judged on a worker, one test in memory per worker; the rest in set order.
  struct Judged {
    Result result;
    string verdict;
    std::uint64_t in, out;  // the digests of the bytes checked
  };
  vector<Judged> judged(entries.size());
  auto work = [&](std::size_t i) {
    Judgement j = judge(entries[i], true);
    disk::Digest in, out;
    in.add(j.in.data(), j.in.size());
    out.add(j.out.data(), j.out.size());
    judged[i] = {j.result, std::move(j.verdict), in.value(), out.value()};
  };
  auto take = [&](std::size_t i) {
    const Entry& e = entries[i];
    const Judged& j = judged[i];
    std::size_t t = !e.number.empty() && sample[index++] ? 1 : 0;
    if (j.result != Result::passed) {
      tool::print(stdout, e.label + ": " + j.verdict + "\n");
      if (j.result == Result::unreadable) tool::complain(in_folder(j.verdict, from, e)), status = 2;
      if (status == 0) status = 1;
      return true;
    }
    std::size_t n = ++plan.tests;
    string nn = o.kind == Kind::polygon ? (n < 10 ? "0" : "") + std::to_string(n)
                                        : string(width - e.number.size(), '0') + e.number;
    plan.files.push_back({e.in, from + tool::native(e.in_name), t, nn + in_end, j.in, false});
    plan.files.push_back({e.out, from + tool::native(e.out_name), t, nn + out_end, j.out, true});
    const string& rel = targets[t].rel;
    plan.lines.push_back(e.label + " -> " + rel + nn + in_end + ", " + rel + nn + out_end);
    return true;
  };
  parallel::run(entries.size(), parallel::threads(o.jobs, entries.size()), work, take);
  return status;
}

// Makes the folders to write into: each target, or with --replace the new folder beside it.
string make_targets(const fs::path& dest, const Options& o, const vector<Target>& targets) {
  for (const Target& t : targets) {
    string parent = t.rel.empty() ? "" : t.rel.substr(0, t.rel.rfind('/', t.rel.size() - 2) + 1);
    if (string why = make_under(dest, o.dest_name, o.replace ? parent : t.rel); !why.empty()) return why;
    if (!o.replace) continue;
    string why = disk::make_folder(t.side);  // exclusively: never a folder that another run left
    if (!why.empty()) return "cannot write " + t.side_shown + ": " + why;
  }
  return "";
}

// Copies the planned files; the status of a failure (after its message), else 0.
int copy_set(const Plan& plan, const Options& o, const vector<Target>& targets, string& summary) {
  std::uint64_t total = 0, largest = 0;
  string largest_name;
  // Files are copied on workers; the first failure in the plan's order is the one reported.
  struct Copied {
    disk::Copy c;
    string why;
  };
  vector<Copied> copied(plan.files.size());
  auto work = [&](std::size_t i) {
    const Planned& p = plan.files[i];
    const Target& t = targets[p.target];
    fs::path to = (o.replace ? t.side : t.dir) / tool::path(p.name);
    copied[i].why = disk::copy(p.from, to, o.crlf, p.digest, copied[i].c);
  };
  int status = 0;
  string failure;
  auto take = [&](std::size_t i) {
    const Planned& p = plan.files[i];
    const Target& t = targets[p.target];
    const disk::Copy& c = copied[i].c;
    const string& why = copied[i].why;
    if (c.read) return status = 2, failure = "cannot read " + p.from_shown + ": " + why, false;
    if (!why.empty())
      return status = 2, failure = "cannot write " + with_slash(o.replace ? t.side_shown : t.shown) + p.name + ": " + why, false;
    if (c.changed)
      return status = 1, failure = p.from_shown + " changed after it was checked; what this run wrote was removed", false;
    total += c.written;
    if (p.answers && (largest_name.empty() || c.written > largest)) largest = c.written, largest_name = t.rel + p.name;
    return true;
  };
  parallel::run(plan.files.size(), parallel::threads(o.jobs, plan.files.size()), work, take);
  if (status) return fail(status, failure);
  summary = std::to_string(plan.tests) + (plan.tests == 1 ? " test, " : " tests, ") + size_text(total) +
            " in all; the largest answer file is " + largest_name + " (" + size_text(largest) + ")";
  return 0;
}

// Swaps every target's new folder in; on a failure undoes the swaps so far.
int swap_all(vector<Target>& targets, const string& dest_name) {
  for (const Target& t : targets)
    if (string why = disk::sync_folder(t.side); !why.empty())
      return fail(2, "cannot write " + t.side_shown + ": " + why + "; the old set is in place");
  for (std::size_t i = 0; i < targets.size(); i++) {
    string why = swap_in(targets[i]);
    if (why.empty()) continue;
    bool undone = true;
    for (std::size_t k = i + 1; k-- > 0;) undone = swap_back(targets[k]) && undone;
    if (!undone) return status_of(2, why + "; undoing the swap failed too: see " + dest_name);
    return fail(2, why + "; the old set is in place");
  }
  return 0;
}

// Prints the lines; the errno of a failed write, else 0.
int print_all(const vector<string>& lines) {
  int err = 0;
  for (const string& line : lines) {
    tool::print(stdout, line + "\n");
    if (std::ferror(stdout) && !err) err = errno ? errno : EIO;
  }
  errno = 0;
  if (std::fflush(stdout) != 0 && !err) err = errno ? errno : EIO;
  return err;
}

// The folders that the layout writes into, under DEST.
vector<Target> layout_targets(const fs::path& dest, const Options& o) {
  vector<string> rels = {"tests/"};
  if (o.kind == Kind::kattis) rels = {"data/secret/", "data/sample/"};
  if (o.kind == Kind::plain) rels = {""};
  vector<Target> targets;
  for (const string& rel : rels) {
    Target t;
    t.rel = rel;
    string sub = rel.empty() ? "" : rel.substr(0, rel.size() - 1);
    t.dir = rel.empty() ? dest : dest / tool::path(sub);
    t.shown = rel.empty() ? o.dest_name : with_slash(o.dest_name) + tool::native(sub);
    string base = tool::name(t.dir.filename());
    t.side = t.dir.parent_path() / tool::path(base + ".kthpack-new");
    t.aside = t.dir.parent_path() / tool::path(base + ".kthpack-old");
    t.side_shown = t.shown + ".kthpack-new";
    t.aside_shown = t.shown + ".kthpack-old";
    targets.push_back(t);
  }
  return targets;
}

}  // namespace

int tool::run(const vector<string>& args) {
  tool::program = "kthpack";
  interrupt::ignore_write_signals();  // a closed pipe or a size limit: a failed write with its reason
  interrupt::set_message("kthpack: interrupted; nothing was written");
  interrupt::install(nullptr);
  interrupt::wait_begins();  // kthpack reads no input: from here an interrupt may come in
  if (int status = tool::standard_option(args, tool::native(USAGE)); status >= 0) return status;
  Options o;
  if (string why = parse(args, o); !why.empty()) return status_of(2, why);

  fs::path source = tool::path(o.source_name), dest = tool::path(o.dest_name);
  vector<Entry> entries;
  if (string why = list_folder(source, entries); !why.empty()) return status_of(2, why);
  renumber(entries);
  vector<char> sample(entries.size(), 0);  // by the index of a numbered test
  if (o.samples_given)
    if (string why = pick_samples(o.samples, entries, o.source_name, sample); !why.empty())
      return status_of(2, why);
  if (folder_lock::busy(o.source_name.c_str()))
    return status_of(2, "another kthgen or kthpack is writing into " + o.source_name);
  if (string why = refused_dest(dest, o); !why.empty()) return status_of(2, why);
  if (string why = refused_source(layout_targets(dest, o), o); !why.empty()) return status_of(2, why);

  // DEST: made if missing (registered, so that a failing set leaves nothing), then locked.
  std::error_code ec;
  bool dest_existed = fs::exists(dest, ec);
  if (string why = make_dest(dest); !why.empty()) return fail(2, why);
  if (folder_lock::take(o.dest_name.c_str()) == folder_lock::State::busy) {
    interrupt::clear_paths();  // what this run made, the run that holds it now writes into
    return status_of(2, "another kthgen or kthpack is writing into " + o.dest_name);
  }
  fs::directory_iterator listing(dest, ec);
  if (ec) return fail(2, "cannot read folder " + o.dest_name + ": " + ec.message());
  vector<Target> targets = layout_targets(dest, o);
  for (Target& t : targets)
    if (string why = leftover(t); !why.empty() && o.kind != Kind::plain) return fail(2, why);
  string kept;  // the tests of data/sample that --replace without --samples leaves there
  if (!o.samples_given && o.kind == Kind::kattis) {  // data/sample only with --samples
    if (o.replace) kept = kept_samples(targets.back());
    targets.pop_back();
  }
  for (Target& t : targets)
    if (string why = scan(t, o.kind, o.replace); !why.empty()) return fail(2, why);

  Plan plan;
  if (int status = check_set(entries, sample, o, targets, plan)) return fail(status, "");
  std::fflush(stdout);
  string removed = dest_existed ? "what it wrote into " + o.dest_name : o.dest_name;
  interrupt::set_message(("kthpack: interrupted; " + removed + " was removed").c_str());
  if (string why = make_targets(dest, o, targets); !why.empty()) return fail(2, why);
  string summary;
  disk::durable = o.replace;
  if (int status = copy_set(plan, o, targets, summary)) return status;

  interrupt::block();  // for good: no interrupt splits the swap, and from here the outcome stands
  if (int status = o.replace ? swap_all(targets, o.dest_name) : 0) return status;
  interrupt::clear_paths();
  string removal;
  for (Target& t : targets)
    if (removal.empty() && t.swap != Target::none && t.swap != Target::renamed) removal = remove_old(t, plan.lines);
  plan.lines.push_back(summary);
  int err = print_all(plan.lines);
  if (!kept.empty()) {
    bool one = kept.find(',') == string::npos;
    tool::complain("note: " + with_slash(o.dest_name) + tool::native("data/sample") + " keeps its old " + (one ? "test " : "tests ") +
                   kept + " beside the new set; --samples LIST replaces " + (one ? "it" : "them"));
  }
  if (!removal.empty()) return status_of(2, removal + "; the new set is in place");
  if (err)
    return status_of(2, string("cannot write the list of files: ") + std::strerror(err) +
                            "; the set is complete in " + o.dest_name);
  return 0;
}

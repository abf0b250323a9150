#include "testset.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;

namespace {

// The test number of a name ".N.in" or ".N.out", N plain decimal from 1 on, else "".
string test_number(const string& name, const string& suffix) {
  if (name.size() <= suffix.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  string n = name.substr(1, name.size() - suffix.size() - 1);
  if (!std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  return n[0] == '0' ? "" : n;
}

// A name of digits without its leading zeros: "07" -> "7", "00" -> "0".
string value_of(const string& digits) {
  std::size_t i = digits.find_first_not_of('0');
  return i == string::npos ? "0" : digits.substr(i);
}

// Test numbers are kept as digits, so that any length of them is ordered and counted
// right; names of one value ("7", "07") by their spelling.
struct ByNumber {
  bool operator()(const string& a, const string& b) const {
    string x = value_of(a), y = value_of(b);
    if (x.size() != y.size()) return x.size() < y.size();
    return x != y ? x < y : a < b;
  }
};

string plus_one(string n) {
  int i = static_cast<int>(n.size()) - 1;
  for (; i >= 0 && n[i] == '9'; i--) n[i] = '0';
  if (i < 0) return "1" + n;
  n[i]++;
  return n;
}

string minus_one(string n) {  // n >= 1
  std::size_t i = n.size() - 1;
  for (; n[i] == '0'; i--) n[i] = '9';
  n[i]--;
  return n.size() > 1 && n[0] == '0' ? n.substr(1) : n;
}

// The entry for the numbers strictly between the tests named a and b, or for those
// from 1 up to b when a is "", when there are any. A missing number is named
// prefix + the number, zero-padded to width.
void add_gap(const string& a, const string& b, const string& prefix, std::size_t width,
             std::vector<Entry>& entries) {
  string to = value_of(b);
  if (to == "0") return;
  string first = a.empty() ? "1" : plus_one(value_of(a)), last = minus_one(to);
  if (ByNumber()(last, first)) return;
  auto name = [&](string n) { return prefix + string(width - std::min(width, n.size()), '0') + n; };
  Entry gap;
  gap.label = first == last ? name(first) : name(first) + " .. " + name(last);
  gap.missing = a.empty() ? "missing (before " + prefix + b + ")"
                          : "missing (between " + prefix + a + " and " + prefix + b + ")";
  entries.push_back(gap);
}

// The endings of a packed test's files, "" last; bit i of a name stands for ENDINGS[i].
const char* const ENDINGS[] = {".in", ".ans", ".out", ".a", ""};
enum { IN = 1, ANS = 2, OUT = 4, A = 8, BARE = 16 };

// The names of one folder that a layout gives its tests: kthgen's ".N.in" and ".N.out"
// by N (bits 1 and 2), and names of digits by the digits, with the bits of their endings.
struct Folder {
  fs::path path;
  string shown;  // how verdicts name the folder: "" or "data/secret/"
  std::map<string, int, ByNumber> kthgen, digits;
  int endings = 0;  // the bits of every name of digits
};

bool all_digits(const string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

string scan(Folder& f) {
  std::error_code ec;
  for (fs::directory_iterator it(f.path, ec), end; !ec && it != end; it.increment(ec)) {
    string name = tool::name(it->path().filename());
    if (string n = test_number(name, ".in"); !n.empty()) f.kthgen[n] |= 1;
    if (string n = test_number(name, ".out"); !n.empty()) f.kthgen[n] |= 2;
    std::error_code type_ec;
    if (it->is_directory(type_ec)) continue;
    for (int i = 0; i < 5; i++) {
      string end = ENDINGS[i], stem = name.substr(0, name.size() - std::min(name.size(), end.size()));
      if (all_digits(stem) && stem + end == name) {
        f.digits[stem] |= 1 << i, f.endings |= 1 << i;
        break;
      }
    }
  }
  return ec ? "cannot read folder " + tool::name(f.path) + ": " + ec.message() : "";
}

// A layout's two files of a test: their bits in Folder, their endings.
struct Form {
  TestLayout layout;
  const char* name;  // as messages name the layout
  int in, out;
  const char *in_end, *out_end;
};

const Form FORMS[] = {
    {TestLayout::kthgen, "kthgen", 1, 2, ".in", ".out"},
    {TestLayout::kattis, "Kattis", IN, ANS, ".in", ".ans"},
    {TestLayout::polygon, "Polygon", BARE, A, "", ".a"},
    {TestLayout::plain, "plain", IN, OUT, ".in", ".out"},
};

// The tests of one layout in one folder.
struct Part {
  const Folder* folder;
  const Form* form;
};

// The layouts whose tests a folder holds; in data/sample and data/secret (kattis)
// every NN.in is Kattis's, elsewhere an NN.in beside no NN.ans is plain.
void add_parts(const Folder& f, bool kattis, std::vector<Part>& parts) {
  int e = f.endings;
  if (!f.kthgen.empty()) parts.push_back({&f, &FORMS[0]});
  if (e & ANS || (kattis && e & IN)) parts.push_back({&f, &FORMS[1]});
  if (e & (BARE | A)) parts.push_back({&f, &FORMS[2]});
  if (e & OUT || (!kattis && e & IN && !(e & ANS))) parts.push_back({&f, &FORMS[3]});
}

const std::map<string, int, ByNumber>& names_of(const Part& p) {
  return p.form->layout == TestLayout::kthgen ? p.folder->kthgen : p.folder->digits;
}

// The part's first answer file, else its first input file, as messages name it.
string example(const Part& p) {
  string dot = p.form->layout == TestLayout::kthgen ? "." : "";
  for (int bit : {p.form->out, p.form->in})
    for (const auto& [stem, bits] : names_of(p))
      if (bits & bit)
        return p.folder->shown + dot + stem + (bit == p.form->in ? p.form->in_end : p.form->out_end);
  return "";
}

// The part's tests in order, with the gaps that its layout counts: in kthgen's the
// hand-made tests 1 .. 10 run from 1, and 11 and up have no gap; a Polygon tests
// folder runs from 01.
void add_tests(const Part& p, std::vector<Entry>& entries) {
  const Form& form = *p.form;
  bool kthgen = form.layout == TestLayout::kthgen, polygon = form.layout == TestLayout::polygon;
  string prefix = p.folder->shown + (kthgen ? "." : "");
  const string* previous = nullptr;
  for (const auto& [stem, bits] : names_of(p)) {
    if (!(bits & (form.in | form.out))) continue;
    bool hand = kthgen && ByNumber()(stem, "11");
    if (polygon || (kthgen && (previous ? hand == ByNumber()(*previous, "11") : hand)))
      add_gap(previous ? *previous : "", stem, prefix, polygon ? 2 : 0, entries);
    previous = &stem;
    Entry e;
    e.label = prefix + stem;
    e.number = value_of(stem);
    e.in_name = e.label + form.in_end;
    e.out_name = e.label + form.out_end;
    string file = (kthgen ? "." : "") + stem;
    if (bits & form.in) e.in = p.folder->path / tool::path(file + form.in_end);
    if (bits & form.out) e.out = p.folder->path / tool::path(file + form.out_end);
    e.layout = form.layout;
    entries.push_back(e);
  }
}

const std::size_t FIRST_PART = 1 << 16;  // read before any limit: line 1 of a valid file is short

// A file read in steps: open() refuses one that, once links are followed, is
// not a regular file (a FIFO would block, a device such as /dev/zero not end).
class Source {
 public:
  ~Source() {
    if (f_) std::fclose(f_);
  }

  // "" once open; else the fault, with result unreadable for a read error.
  string open(const fs::path& path, const string& name, Result& result) {
    errno = 0;
    platform::Opened how = platform::open_regular(path, f_);
    if (how == platform::Opened::not_regular) return name + " is not a regular file";
    if (f_) return "";
    result = Result::unreadable;
    return "cannot read " + name + ": " + (errno ? std::strerror(errno) : "read error");
  }

  // Appends until bytes holds more than limit bytes or the file ends; "" or the fault.
  string read_on(string& bytes, std::size_t limit, const string& name, Result& result) {
    char buffer[1 << 16];
    errno = 0;
    while (bytes.size() <= limit && !ended_) {
      std::size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
      std::size_t got = std::fread(buffer, 1, want, f_);
      bytes.append(buffer, got);
      ended_ = got < want;
    }
    if (!std::ferror(f_)) return "";
    result = Result::unreadable;
    return "cannot read " + name + ": " + (errno ? std::strerror(errno) : "read error");
  }

  bool ended() const { return ended_; }

 private:
  std::FILE* f_ = nullptr;
  bool ended_ = false;
};

// Room for the whole file, when it is within limit: the bytes then grow only once.
void make_room(string& bytes, const fs::path& path, std::size_t limit) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit + 1)));
}

string counts_text(const Script& s) {
  return "n = " + std::to_string(s.n) + ", m = " + std::to_string(s.m);
}

// Reads a test's input file in bounded memory: the first part, then at most
// what a valid file with the counts of its line 1 can hold. "" or the fault.
string read_input(const Entry& e, Judgement& j) {
  Source f;
  if (string fault = f.open(e.in, e.in_name, j.result); !fault.empty()) return fault;
  make_room(j.in, e.in, FIRST_PART);
  if (string fault = f.read_on(j.in, FIRST_PART, e.in_name, j.result); !fault.empty() || f.ended())
    return fault;
  if (!first_line_counts(j.in, j.script)) {  // line 1's fault lies in what was read
    if (j.in.find('\n') != string::npos) return "";
    return e.in_name + " line 1: expected \"n m\", found no line end in the first " +
           std::to_string(FIRST_PART) + " bytes";
  }
  std::size_t limit = std::max<std::size_t>(FIRST_PART, input_size_limit(j.script.n, j.script.m));
  make_room(j.in, e.in, limit);
  if (string fault = f.read_on(j.in, limit, e.in_name, j.result); !fault.empty()) return fault;
  if (f.ended()) return "";
  return e.in_name + ": larger than a test with " + counts_text(j.script) + " can be";
}

// Reads the answer file of a checked input file in bounded memory; "" or the fault.
string read_answers(const Entry& e, Judgement& j) {
  Source f;
  if (string fault = f.open(e.out, e.out_name, j.result); !fault.empty()) return fault;
  std::size_t limit = std::max<std::size_t>(FIRST_PART, answers_size_limit(j.script.n, j.script.m));
  make_room(j.out, e.out, limit);
  if (string fault = f.read_on(j.out, limit, e.out_name, j.result); !fault.empty()) return fault;
  if (f.ended()) return "";
  return e.out_name + ": larger than the answers to a test with " + counts_text(j.script) + " can be";
}

}  // namespace

bool read_file(const fs::path& path, string& bytes, string& reason) {
  Source f;
  Result result = Result::failed;
  string name = tool::name(path);
  std::size_t limit = input_size_limit(N_LIMIT, OPERATIONS_LIMIT - N_LIMIT);
  bytes.clear();
  if ((reason = f.open(path, name, result)).empty()) {
    make_room(bytes, path, limit);
    reason = f.read_on(bytes, limit, name, result);
  }
  if (reason.empty() && !f.ended()) reason = "larger than any test";
  return reason.empty();
}

string list_folder(const fs::path& dir, std::vector<Entry>& entries) {
  // The folder itself, then the folders of a package.
  const char* const PACKAGE[] = {"data/sample", "data/secret", "tests"};
  Folder folders[4];
  folders[0].path = dir;
  if (string why = scan(folders[0]); !why.empty()) return why;
  std::vector<Part> parts;
  add_parts(folders[0], false, parts);
  string empty;  // package folders that hold no test: "; tests holds no NN or NN.a"
  for (int i = 0; i < 3; i++) {
    Folder& f = folders[i + 1];
    f.shown = string(PACKAGE[i]) + "/";
    f.path = dir / tool::path(PACKAGE[i]);
    std::error_code ec;
    if (!fs::is_directory(f.path, ec)) continue;
    if (string why = scan(f); !why.empty()) return why;
    std::size_t before = parts.size();
    if (i < 2) add_parts(f, true, parts);
    else if (f.endings & (BARE | A)) parts.push_back({&f, &FORMS[2]});  // other names are not Polygon's
    if (parts.size() == before)
      empty += string("; ") + PACKAGE[i] + (i < 2 ? " holds no NN.in or NN.ans" : " holds no NN or NN.a");
  }
  string shown = tool::name(dir);
  if (parts.empty() && !empty.empty()) return "no test in folder " + shown + ": " + empty.substr(2);
  if (parts.empty())
    return "no test in folder " + shown + ": no .N.in or .N.out (kthgen), data/sample, data/secret or "
           "tests (a package), NN.in, NN.ans, NN.out, NN or NN.a (a folder of packed tests)";
  string found;  // the first file of each layout
  bool mixed = false;
  for (std::size_t i = 0; i < parts.size(); i++) {
    auto seen = [&](const Part& p) { return p.form == parts[i].form; };
    if (std::any_of(parts.begin(), parts.begin() + i, seen)) continue;
    found += ", " + example(parts[i]) + " (" + parts[i].form->name + ")";
    mixed = mixed || i > 0;
  }
  if (mixed) return "folder " + shown + " mixes layouts: " + found.substr(2);
  for (const Part& p : parts) add_tests(p, entries);
  return "";
}

Judgement judge(const Entry& e, bool answers_needed) {
  Judgement j;
  if (!e.missing.empty()) return j.verdict = e.missing, j;
  if (e.in.empty()) return j.verdict = e.out_name + " has no " + e.in_name, j;
  if (string fault = read_input(e, j); !fault.empty()) return j.verdict = fault, j;
  if (string fault = check_input(j.in, e.in_name, j.script); !fault.empty())
    return j.verdict = fault, j;
  string counts = "(" + counts_text(j.script) + ")";
  if (e.out.empty()) {
    if (answers_needed) return j.verdict = "no answer file", j;
    j.result = Result::passed;
    return j.verdict = "ok, no answer file " + counts, j;
  }
  if (string fault = read_answers(e, j); !fault.empty()) return j.verdict = fault, j;
  if (string fault = check_answers(j.out, e.out_name, j.script); !fault.empty())
    return j.verdict = fault, j;
  j.result = Result::passed;
  return j.verdict = "ok " + counts, j;
}

// The layouts of a test set: which names of a folder are tests, and in which
// layout, the tests in order, and the gaps between their numbers.
#include <algorithm>
#include <map>
#include <system_error>

#include "../tool/options.h"
#include "../tool/tool.h"
#include "layout.h"
#include "numbers.h"
#include "testset.h"

namespace fs = std::filesystem;
using std::string;

namespace {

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

// The bit of a name's ending in Folder.
int bit_of(const char* ending) {
  for (int i = 0; i < 5; i++)
    if (string(ENDINGS[i]) == ending) return 1 << i;
  return 0;
}

// The names of one folder that a layout gives its tests: kthgen's ".N.in" and ".N.out"
// by N (bits IN and OUT), and names of digits by the digits, with the bits of their endings.
struct Folder {
  fs::path path;
  string shown;  // how verdicts name the folder: "" or "data/secret/"
  std::map<string, int, ByNumber> kthgen, digits;
  int endings = 0;       // the bits of every name of digits
  bool polygon = false;  // a package's tests folder, where a bare NN is a test too
};

// Lists the folder's names of tests; "" or why it cannot be read.
string scan_folder(Folder& f) {
  std::error_code ec;
  std::vector<string> bare_folders;
  for (fs::directory_iterator it(f.path, ec), end; !ec && it != end; it.increment(ec)) {
    string name = tool::name(it->path().filename());
    if (string n = kthgen_number(name, ".in"); !n.empty()) f.kthgen[n] |= IN;
    if (string n = kthgen_number(name, ".out"); !n.empty()) f.kthgen[n] |= OUT;
    // A folder named as a test file is one (and not regular, as its check says); a
    // folder of bare digits only in Polygon's tests folder, known once all is read.
    std::error_code type_ec;
    bool folder = it->is_directory(type_ec);
    if (folder && tool::digits(name)) bare_folders.push_back(name);
    for (int i = 0; i < (folder ? 4 : 5); i++) {
      string ending = ENDINGS[i],
             stem = name.substr(0, name.size() - std::min(name.size(), ending.size()));
      if (tool::digits(stem) && stem + ending == name) {
        f.digits[stem] |= 1 << i, f.endings |= 1 << i;
        break;
      }
    }
  }
  if (f.polygon || f.endings & (BARE | A))
    for (const string& name : bare_folders) f.digits[name] |= BARE, f.endings |= BARE;
  return ec ? "cannot read folder " + tool::name(f.path) + ": " + ec.message() : "";
}

// The tests of one layout in one folder, with the bits of their two files in Folder.
struct Part {
  const Folder* folder;
  const Layout* form;
  int in, out;
};

Part part(const Folder& f, TestLayout layout) {
  const Layout& l = layout_of(layout);
  return {&f, &l, bit_of(l.in_end), bit_of(l.out_end)};
}

// The layouts whose tests a folder holds; in data/sample and data/secret (kattis)
// every NN.in is Kattis's, elsewhere an NN.in beside no NN.ans is plain.
void add_parts(const Folder& f, bool kattis, std::vector<Part>& parts) {
  int e = f.endings;
  if (!f.kthgen.empty()) parts.push_back(part(f, TestLayout::kthgen));
  if (e & ANS || (kattis && e & IN)) parts.push_back(part(f, TestLayout::kattis));
  if (e & (BARE | A)) parts.push_back(part(f, TestLayout::polygon));
  if (e & OUT || (!kattis && e & IN && !(e & ANS))) parts.push_back(part(f, TestLayout::plain));
}

const std::map<string, int, ByNumber>& names_of(const Part& p) {
  return p.form->layout == TestLayout::kthgen ? p.folder->kthgen : p.folder->digits;
}

// The part's first answer file, else its first input file, as messages name it.
string example(const Part& p) {
  string dot = p.form->layout == TestLayout::kthgen ? "." : "";
  for (int bit : {p.out, p.in})
    for (const auto& [stem, bits] : names_of(p))
      if (bits & bit)
        return p.folder->shown + dot + stem + (bit == p.in ? p.form->in_end : p.form->out_end);
  return "";
}

// The part's tests in order, with the gaps that its layout counts: in kthgen's the
// hand-made tests 1 .. 10 run from 1, and 11 and up have no gap; a Polygon tests
// folder runs from 01.
void add_tests(const Part& p, std::vector<Entry>& entries) {
  const Layout& form = *p.form;
  bool kthgen = form.layout == TestLayout::kthgen, polygon = form.layout == TestLayout::polygon;
  string prefix = p.folder->shown + (kthgen ? "." : "");
  const string* previous = nullptr;
  for (const auto& [stem, bits] : names_of(p)) {
    if (!(bits & (p.in | p.out))) continue;
    bool hand = kthgen && ByNumber()(stem, "11");
    if (polygon || (kthgen && (previous ? hand == ByNumber()(*previous, "11") : hand)))
      add_gap(previous ? *previous : "", stem, prefix, form.width, entries);
    previous = &stem;
    Entry e;
    e.label = prefix + stem;
    e.number = value_of(stem);
    e.in_name = e.label + form.in_end;
    e.out_name = e.label + form.out_end;
    string file = (kthgen ? "." : "") + stem;
    if (bits & p.in) e.in = p.folder->path / tool::path(file + form.in_end);
    if (bits & p.out) e.out = p.folder->path / tool::path(file + form.out_end);
    entries.push_back(e);
  }
}

// Adds the parts of a package's folders (the samples first, as the set runs); "" or
// why one cannot be read. empty gets "; tests holds no NN or NN.a" for each that holds none.
string add_package(const fs::path& dir, Folder* folders, std::vector<Part>& parts, string& empty) {
  const Layout &kattis = layout_of(TestLayout::kattis), &polygon = layout_of(TestLayout::polygon);
  const char* const PACKAGE[] = {kattis.samples, kattis.folder, polygon.folder};
  for (int i = 0; i < 3; i++) {
    Folder& f = folders[i];
    f.shown = string(PACKAGE[i]) + "/";
    f.path = dir / tool::path(PACKAGE[i]);
    f.polygon = i == 2;
    std::error_code ec;
    if (!fs::is_directory(f.path, ec)) continue;
    if (string why = scan_folder(f); !why.empty()) return why;
    std::size_t before = parts.size();
    if (i < 2)
      add_parts(f, true, parts);
    else if (f.endings & (BARE | A))
      parts.push_back(part(f, TestLayout::polygon));  // other names are not Polygon's
    if (parts.size() == before)
      empty += string("; ") + PACKAGE[i] +
               (i < 2 ? " holds no NN.in or NN.ans" : " holds no NN or NN.a");
  }
  return "";
}

// Why the parts found are not one layout's tests, or "".
string refused_parts(const string& shown, const std::vector<Part>& parts, const string& empty) {
  if (parts.empty() && !empty.empty()) return "no test in folder " + shown + ": " + empty.substr(2);
  if (parts.empty())
    return "no test in folder " + shown +
           ": no .N.in or .N.out (kthgen), data/sample, data/secret or "
           "tests (a package), NN.in, NN.ans, NN.out, NN or NN.a (a folder of packed tests)";
  string found;  // the first file of each layout
  bool mixed = false;
  for (std::size_t i = 0; i < parts.size(); i++) {
    auto seen = [&](const Part& p) { return p.form == parts[i].form; };
    if (std::any_of(parts.begin(), parts.begin() + i, seen)) continue;
    found += ", " + example(parts[i]) + " (" + parts[i].form->name + ")";
    mixed = mixed || i > 0;
  }
  return mixed ? "folder " + shown + " mixes layouts: " + found.substr(2) : "";
}

}  // namespace

string list_folder(const fs::path& dir, std::vector<Entry>& entries) {
  Folder folders[4];  // the folder itself, then the folders of a package
  folders[0].path = dir;
  if (string why = scan_folder(folders[0]); !why.empty()) return why;
  std::vector<Part> parts;
  add_parts(folders[0], false, parts);
  string empty;
  if (string why = add_package(dir, folders + 1, parts, empty); !why.empty()) return why;
  if (string why = refused_parts(tool::name(dir), parts, empty); !why.empty()) return why;
  for (const Part& p : parts) add_tests(p, entries);
  return "";
}

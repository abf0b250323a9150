// The targets under DEST of a layout (from the one table of layouts), the set's numbers,
// and what a target folder holds.
#include "pack.h"

#include <algorithm>
#include <system_error>

#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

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

vector<Target> layout_targets(const fs::path& dest, const Options& o) {
  const Layout& l = layout_of(o.kind);
  vector<string> rels = {*l.folder ? string(l.folder) + "/" : ""};
  if (*l.samples) rels.push_back(string(l.samples) + "/");
  vector<Target> targets;
  for (const string& rel : rels) {
    Target t;
    t.rel = rel;
    string sub = rel.empty() ? "" : rel.substr(0, rel.size() - 1);
    t.dir = rel.empty() ? dest : dest / tool::path(sub);
    t.shown = rel.empty() ? o.dest_name : with_slash(o.dest_name) + platform::native(sub);
    string base = tool::name(t.dir.filename());
    t.side = t.dir.parent_path() / tool::path(base + ".kthpack-new");
    t.aside = t.dir.parent_path() / tool::path(base + ".kthpack-old");
    t.side_shown = t.shown + ".kthpack-new";
    t.aside_shown = t.shown + ".kthpack-old";
    targets.push_back(t);
  }
  return targets;
}

string list_target(Target& t, TestLayout kind, bool replace) {
  std::error_code ec;
  fs::file_status s = fs::status(t.dir, ec);
  if (!fs::exists(s)) return "";
  if (!fs::is_directory(s)) return t.shown + " exists and is not a folder";
  if (replace && platform::is_link(t.dir))  // a rename would move the link, not its folder
    return t.shown + " is a symbolic link, and --replace swaps folders, not links: make " +
           t.shown + " a folder of its own";
  t.existed = true;
  for (fs::directory_iterator it(t.dir, ec), end; !ec && it != end; it.increment(ec)) {
    string n = tool::name(it->path().filename());
    (test_file(kind, n) ? t.old_tests : t.others).push_back(n);
  }
  if (ec) return "cannot read folder " + t.shown + ": " + ec.message();
  std::sort(t.old_tests.begin(), t.old_tests.end());
  std::sort(t.others.begin(), t.others.end());
  if (t.old_tests.empty() || replace) return "";
  string why =
      t.shown + " already holds test files (" + t.old_tests[0] +
      (t.old_tests.size() > 1 ? " and " + std::to_string(t.old_tests.size() - 1) + " more" : "") +
      ")";
  return why + (*layout_of(kind).folder ? "; --replace replaces them"
                                        : "; remove them, or give another DEST");
}

string kept_samples(Target t) {
  list_target(t, TestLayout::kattis, false);  // only its list of test files is wanted here
  string stems;
  for (std::size_t i = 0; i < t.old_tests.size(); i++) {
    const string& n = t.old_tests[i];
    string stem = n.substr(0, n.rfind('.'));
    if (i == 0 || stem != t.old_tests[i - 1].substr(0, t.old_tests[i - 1].rfind('.')))
      stems += (stems.empty() ? "" : ", ") + stem;
  }
  return stems;
}

string cut_off_new(const string& side_shown, const string& shown) {
  return side_shown + " is left from a kthpack run that was cut off before it named it " + shown +
         "; it holds a new set, perhaps in part: remove it";
}

string leftover(const Target& t) {
  std::error_code ec;
  auto there = [&](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); };
  if (!there(t.dir) && there(t.side) && there(t.aside))
    return t.shown + " is missing: a kthpack --replace run was cut off between two renames; " +
           t.side_shown + " holds the new set with the other files of " + t.shown + ", " +
           t.aside_shown + " the old set: rename " + t.side_shown + " to " + t.shown +
           " and remove " + t.aside_shown;
  if (!there(t.dir) && there(t.side) && !there(t.aside)) return cut_off_new(t.side_shown, t.shown);
  for (const string* p : {&t.side_shown, &t.aside_shown})
    if (there(p == &t.side_shown ? t.side : t.aside))
      return *p +
             " is left from a kthpack --replace run that was cut off; it holds the old set or the "
             "new one, perhaps in part, and perhaps other files of " +
             t.shown + ": keep what you need of it and remove it";
  return "";
}

}  // namespace pack

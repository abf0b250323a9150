// A package's submissions (kthpack's Kattis layout, or the same by hand):
// accepted/ must pass every test; wrong_answer/, time_limit_exceeded/ and
// run_time_error/ must fail, the first failing test by that verdict.
#include "package.h"

#include <algorithm>
#include <system_error>

#include "../platform/system.h"
#include "../tool/tool.h"
#include "build.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace {

struct Folder {
  const char* name;
  int expect;         // as Solution::expect
  Verdict::Kind why;  // for a rejection: the first failure's verdict
};

const Folder FOLDERS[] = {
    {"accepted", 1, Verdict::accepted},
    {"wrong_answer", -1, Verdict::wrong_answer},
    {"time_limit_exceeded", -1, Verdict::time_limit},  // or the wall clock
    {"run_time_error", -1, Verdict::crashed},
};

// The names of a folder's entries, sorted; none when it cannot be read.
vector<fs::path> entries(const fs::path& dir) {
  vector<fs::path> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().u8string()[0] != '.') names.push_back(e.path());
  std::sort(names.begin(), names.end());
  return names;
}

bool runnable(const fs::path& file, const string& name) {
  std::error_code ec;
  fs::file_status s = fs::status(file, ec);
  return fs::is_regular_file(s) &&
         (is_source(name) || (s.permissions() & fs::perms::owner_exec) != fs::perms::none);
}

// The programs of one folder of submissions/; a line for each subfolder passed over.
void add_folder(const fs::path& dir, const string& shown, vector<Solution>& programs) {
  string folder = dir.filename().u8string();
  const Folder* f = nullptr;
  for (const Folder& known : FOLDERS)
    if (folder == known.name) f = &known;
  for (const fs::path& file : entries(dir)) {
    string name = shown + "/" + file.filename().u8string();
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
      platform::print(stdout, name + ": passed over, a folder (judges take it as a submission " +
                                  "of several files)\n");
      continue;
    }
    if (!runnable(file, name)) continue;
    Solution p{name, f ? f->expect : 0, "", {}, f ? f->name : "", f ? f->why : Verdict::accepted};
    if (!is_source(name)) p.path = tool::name(file);  // the file itself, blanks and all
    programs.push_back(p);
  }
}

}  // namespace

bool has_submissions(const string& set) {
  std::error_code ec;
  fs::path dir = tool::path(set);
  return fs::is_directory(dir / "data", ec) && fs::is_directory(dir / "submissions", ec);
}

void add_submissions(Options& o) {
  if (!has_submissions(o.set)) return;
  vector<fs::path> folders = entries(tool::path(o.set) / "submissions");
  std::stable_partition(folders.begin(), folders.end(), [](const fs::path& d) {  // known first
    return std::any_of(std::begin(FOLDERS), std::end(FOLDERS),
                       [&](const Folder& f) { return d.filename() == f.name; });
  });
  vector<Solution> programs;
  string base = o.set == "." ? "" : o.set;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += "/";  // "../problem/"
  base += "submissions/";
  for (const fs::path& d : folders) {
    std::error_code ec;
    if (fs::is_directory(d, ec)) add_folder(d, base + d.filename().u8string(), programs);
  }
  o.programs.insert(o.programs.begin(), programs.begin(), programs.end());
  o.package = true;
}

string folder_outcome(const Solution& p, const TestRun* first_failure, bool& held) {
  if (p.folder.empty() || p.expect != -1) return "";
  held = first_failure &&
         (p.failure == Verdict::time_limit ? first_failure->verdict.by_time()
                                           : first_failure->verdict.kind == p.failure);
  if (held) return "; " + p.folder + " as expected";
  return "; expected " + p.folder + ": FAILED, " +
         (first_failure ? "its first failure is " + first_failure->verdict.words()
                        : string("it passed every test"));
}

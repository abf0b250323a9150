// kthcheck: validates kthgen's test sets, input files and answers alike.
#include <system_error>

#include "../tool/tool.h"
#include "report.h"
#include "testset.h"

namespace fs = std::filesystem;

namespace {

const char* const USAGE =
    "usage: kthcheck [FOLDER]            check every test in FOLDER (default: the working folder)\n"
    "       kthcheck FILE.in [FILE.out]  check one test, only the files named\n"
    "       kthcheck --report [FOLDER]   check, then list the edge cases that the tests cover,\n"
    "                                    the classic wrong solutions that they catch and the\n"
    "                                    input files that repeat an earlier one\n"
    "       kthcheck --help | --version\n"
    "Prints one verdict line per test. Exit status: 0 when every test passes, 1 when any\n"
    "fails, 2 for a usage error or a file or folder that cannot be read.\n"
    "A file named like an option is given as ./--report, ./-h.\n";

int status = 0;  // 0 all passed, 1 a test failed, 2 a usage or read error

void error(const std::string& what) {
  tool::complain(what);
  status = 2;
}

// The one entry of a file named alone, with its answer file when one is named.
Entry named_test(const std::vector<std::string>& words) {
  Entry e;
  e.in_name = words[0];
  e.label = e.in_name;
  if (e.label.size() > 3 && e.label.compare(e.label.size() - 3, 3, ".in") == 0)
    e.label.resize(e.label.size() - 3);
  e.in = tool::path(e.in_name);
  if (words.size() > 1) e.out_name = words[1], e.out = tool::path(e.out_name);
  return e;
}

}  // namespace

int tool::run(const std::vector<std::string>& args) {
  tool::program = "kthcheck";
  if (tool::standard_option(args, USAGE)) return 0;
  bool report = false;
  std::vector<std::string> words;
  for (const std::string& arg : args)
    if (arg == "--report") report = true;
    else words.push_back(arg);
  if (words.size() > 2)
    return error("usage: kthcheck [--report] [FOLDER] | kthcheck FILE.in [FILE.out]"), status;
  if (words.empty()) words.push_back(".");
  const std::string& first = words[0];
  std::vector<Entry> entries;
  std::error_code ec;
  if (words.size() == 1 && fs::is_directory(tool::path(first), ec)) {
    if (std::string why = list_folder(tool::path(first), entries); !why.empty())
      return error(why), status;
  } else if (report) {
    return error("--report checks a folder, and " + first + " is not one"), status;
  } else {
    entries.push_back(named_test(words));
  }
  Report coverage;
  for (const Entry& e : entries) {
    Judgement j = judge(e, false);
    tool::print(stdout, e.label + ": " + j.verdict + "\n");
    if (j.result == Result::unreadable) error(j.verdict);
    if (j.result == Result::failed && status == 0) status = 1;
    if (j.result == Result::passed && report) coverage.add(e.label, j.script, j.in, e.in);
  }
  if (report)
    for (const std::string& line : coverage.lines()) tool::print(stdout, line + "\n");
  if (std::fflush(stdout) != 0) error("cannot write the verdicts");
  return status;
}

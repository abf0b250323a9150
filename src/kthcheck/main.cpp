// kthcheck: validates kthgen's test sets, input files and answers alike.
#include <cerrno>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../tool/options.h"
#include "../tool/parallel.h"
#include "../tool/tool.h"
#include "answers.h"
#include "report.h"
#include "../testset/set_check.h"

namespace fs = std::filesystem;

namespace {

const char* const USAGE =
    "usage: kthcheck [FOLDER]            check every test in FOLDER (default: the working folder)\n"
    "       kthcheck FILE.in [FILE.out]  check one test, only the files named\n"
    "       kthcheck --report [--time-limit SECONDS] [FOLDER]\n"
    "                                    check, then list the edge cases that the tests cover,\n"
    "                                    the classic wrong solutions that they catch (a slow\n"
    "                                    one where its fastest form, run here on a test, takes\n"
    "                                    1.25 times the time limit, default 2 seconds) and the\n"
    "                                    input files that repeat an earlier one\n"
    "       kthcheck --answers FILE.in   check an input file, then write its answers on\n"
    "                                    standard output, for a script (a refused input leaves\n"
    "                                    a redirected file empty: --write-answers writes none)\n"
    "       kthcheck --write-answers FILE.in...\n"
    "                                    check each input file and write its answers beside\n"
    "                                    it: .1.out, or NN.ans inside data/sample or\n"
    "                                    data/secret; a refused input gets no file\n"
    "--jobs N checks on up to N threads (default: one per core, as memory allows);\n"
    "the output is the same for any N.\n"
    "FOLDER holds kthgen's .N.in and .N.out (tests 1 to 10 are hand-made and run from 1),\n"
    "or a packed set: data/sample and data/secret (Kattis), tests (Polygon), NN.in and\n"
    "NN.out (plain), or one of those folders.\n"
    "Prints one verdict line per test. Exit status: 0 when every test passes, 1 when any\n"
    "fails, 2 for a usage error, a file or folder that cannot be read, or a folder\n"
    "without tests of exactly one layout.\n"
    "A file named like an option is given as ./--report, ./-h.\n";

// Exit statuses: 0 all passed, 1 a test failed, 2 a usage or read error.
int error(const std::string& what) {
  tool::complain(what);
  return 2;
}

// The usage, with its system's separator in paths and the help words.
std::string usage() { return tool::with_help_words(platform::native(USAGE)); }

int usage_error(const std::string& what) {
  error(what);
  platform::print(stderr, usage());
  return 2;
}

// Whether all written to standard output reached it; else errno tells why. A
// failed write may have left nothing for the flush to fail on.
bool flushed() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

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

// kthcheck --answers: the answers of a passing input file on standard output.
int write_answers(const std::string& name) {
  Judgement j = judge(named_test({name}), false);
  if (j.result != Result::passed) {
    tool::complain(j.verdict);
    return j.result == Result::unreadable ? 2 : 1;
  }
  std::string text;
  for (int id : reference_answers(j.script.ops)) text += std::to_string(id) + '\n';
  platform::print(stdout, text);
  if (!flushed())
    return error(std::string("cannot write the answers: ") + platform::error_text(errno));
  return 0;
}

// The command line, as kthcheck reads it.
struct Options {
  bool report = false, answers = false, write = false, limited = false;
  double limit = 2;
  int jobs = 0;
  std::vector<std::string> words;
};

// kthcheck's options that take the next word.
constexpr tool::Valueds VALUED = {{"--jobs", "N", "4"}, {"--time-limit", "SECONDS", "2"}};

// Reads the options and the names; 0, or the status of a usage error once reported.
int parse(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::string& arg = args[i];
    if (arg == "--report")
      o.report = true;
    else if (arg == "--answers")
      o.answers = true;
    else if (const tool::Valued* v = tool::valued(VALUED, arg); v && i + 1 == args.size())
      return usage_error(tool::missing_value(*v));
    else if (arg == "--jobs") {
      if (std::string why = tool::jobs(args[++i], o.jobs, "threads"); !why.empty())
        return usage_error(why);
    } else if (arg == "--time-limit") {
      if (std::string why = tool::time_limit(args[++i], o.limit); !why.empty())
        return usage_error(why);
      o.limited = true;
    } else if (arg == "--write-answers")
      o.write = true;
    else if (tool::looks_like_option(arg))
      return usage_error(tool::unknown_option(arg, VALUED));
    else
      o.words.push_back(arg);
  }
  return 0;
}

// The options that do not go together, and the names each mode takes; 0, or the status.
int refuse_mix(Options& o) {
  std::size_t count = o.words.size();
  if (o.answers && o.report) return usage_error("--answers and --report do not go together");
  if (o.answers && o.write) return usage_error("--answers and --write-answers do not go together");
  if (o.limited && !o.report) return usage_error("--time-limit goes with --report");
  if (o.answers && count != 1)
    return usage_error("--answers takes one input file, found " + std::to_string(count) + " names");
  if (o.answers) return 0;
  if (o.write && o.report) return usage_error("--write-answers and --report do not go together");
  if (o.write && count == 0) return usage_error("--write-answers takes input files, found none");
  if (o.write) return 0;
  if (count > 2)
    return usage_error("expected a folder, or FILE.in and FILE.out, found " +
                       std::to_string(count) + " names");
  if (o.report && count > 1) return usage_error("--report takes one folder, found 2 names");
  if (o.words.empty()) o.words.push_back(".");
  std::error_code ec;
  for (const std::string& word : o.words)
    if (count == 2 && fs::is_directory(tool::path(word), ec))
      return usage_error(
          word + " is a folder: a folder is checked alone, as kthcheck [--report] [FOLDER]");
  return 0;
}

// The tests that the names give, a folder's or one named test, and how read errors
// name their files; 0, or the status.
int tests_of(const Options& o, std::vector<Entry>& entries, SetCheck& how) {
  const std::string& first = o.words[0];
  fs::path path = tool::path(first);
  std::error_code ec;
  if (fs::is_directory(path, ec) || (o.report && !fs::exists(path, ec))) {
    if (std::string why = list_folder(path, entries); !why.empty()) return error(why);
    how.folder = first == "." ? "" : with_slash(first);
  } else if (o.report) {
    return error("--report checks a folder, and " + first + " is not one");
  } else {
    entries.push_back(named_test(o.words));
    how.as_typed = true;
  }
  return 0;
}

// Judges every test, prints the verdicts in set order, then the report's lines.
int check_tests(const Options& o, const std::vector<Entry>& entries, SetCheck& how) {
  std::vector<Facts> facts(entries.size());  // of a test that passed, until it is folded in
  Report coverage(o.limit);
  how.print_passed = true;
  how.jobs = o.jobs;
  if (o.report) {
    how.measure = [&](std::size_t i, const Judgement& j) {
      facts[i] = coverage.measure(j.script, j.in);
    };
    how.passed = [&](std::size_t i) {
      coverage.fold(entries[i].label, facts[i], entries[i].in);
      facts[i] = Facts();
    };
  }
  int status = check_set(entries, how);
  if (o.report) coverage.time_models(trial::cpu());
  if (o.report)
    for (const std::string& line : coverage.lines()) platform::print(stdout, line + "\n");
  if (!flushed())
    return error(std::string("cannot write the verdicts: ") + platform::error_text(errno));
  return status;
}

}  // namespace

int tool::run(const std::vector<std::string>& args) {
  tool::program = "kthcheck";
  // Past a file size limit the answers' write fails, and is reported. SIGPIPE keeps its
  // default: a reader that stops early (kthcheck --report | head) ends kthcheck as any filter.
  interrupt::ignore_write_signals(true);
  if (int code = tool::standard_option(args, usage()); code >= 0) return code;
  Options o;
  if (int code = parse(args, o)) return code;
  if (int code = refuse_mix(o)) return code;
  if (o.answers) return write_answers(o.words[0]);
  if (o.write) return write_answer_files(o.words);
  std::vector<Entry> entries;
  SetCheck how;
  if (int code = tests_of(o, entries, how)) return code;
  return check_tests(o, entries, how);
}

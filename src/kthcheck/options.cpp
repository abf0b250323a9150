// kthcheck's command line: its usage, its options and the names each mode takes.
#include "options.h"

#include <filesystem>
#include <system_error>

#include "../platform/system.h"
#include "../tool/options.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;

namespace {

// Turns kthcheck's arguments into CheckOptions and refuses combinations that make no sense.
// parse_options comes first and only records flags, values and names in the order given.
// refused_mix must follow it, since it judges the complete set, and it also fills in the default
// folder. Both return an empty string to accept, or else the message to show. VALUED lists the
// options that consume the next word, and serves both the lookup and the error messages.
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

// kthcheck's options that take the next word.
constexpr tool::Valueds VALUED = {{"--jobs", "N", "4"}, {"--time-limit", "SECONDS", "2"}};

}  // namespace

std::string parse_options(const std::vector<std::string>& args, CheckOptions& o) {
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::string& arg = args[i];
    // Exact option names are tried before looks_like_option, so that one catches only unknown
    // options. A valued option as the last word is refused here, which is why the branches below
    // may read the next argument without a bounds check.
    if (arg == "--report")
      o.report = true;
    else if (arg == "--answers")
      o.answers = true;
    else if (const tool::Valued* v = tool::valued(VALUED, arg); v && i + 1 == args.size())
      return tool::missing_value(*v);
    else if (arg == "--jobs") {
      // The increment consumes the value: in "--jobs 4 data" the loop goes on at "data", and "4"
      // never becomes a name.
      if (std::string why = tool::jobs(args[++i], o.jobs, "threads"); !why.empty()) return why;
    } else if (arg == "--time-limit") {
      if (std::string why = tool::time_limit(args[++i], o.limit); !why.empty()) return why;
      // Records that the option was given at all, which the limit's value alone would not tell
      // refused_mix.
      o.limited = true;
    } else if (arg == "--write-answers")
      o.write = true;
    else if (tool::looks_like_option(arg))
      return tool::unknown_option(arg, VALUED);
    else
      o.words.push_back(arg);
  }
  return "";
}

// Takes o by reference to change it: a check without names gets the working folder. Each mode
// returns as soon as its own rules are met, so the later tests see only plain checks and --report.
std::string refused_mix(CheckOptions& o) {
  std::size_t count = o.words.size();
  if (o.answers && o.report) return "--answers and --report do not go together";
  if (o.answers && o.write) return "--answers and --write-answers do not go together";
  // Stands before the early returns below, so a time limit is also refused with --answers and with
  // --write-answers.
  if (o.limited && !o.report) return "--time-limit goes with --report";
  if (o.answers && count != 1)
    return "--answers takes one input file, found " + std::to_string(count) + " names";
  if (o.answers) return "";
  if (o.write && o.report) return "--write-answers and --report do not go together";
  if (o.write && count == 0) return "--write-answers takes input files, found none";
  if (o.write) return "";
  if (count > 2)
    return "expected a folder, or FILE.in and FILE.out, found " + std::to_string(count) + " names";
  // More than two names were refused just above, so the count here can only be 2.
  if (o.report && count > 1) return "--report takes one folder, found 2 names";
  // Reached only by a plain check or --report; --write-answers without names has already been
  // refused.
  if (o.words.empty()) o.words.push_back(".");
  std::error_code ec;
  // Two names must be an input file and its answer file, so a folder in either place is refused.
  // With ec passed, a path that cannot be examined counts as no folder instead of throwing, and a
  // missing file is not reported here.
  for (const std::string& word : o.words)
    if (count == 2 && fs::is_directory(tool::path(word), ec))
      return word + " is a folder: a folder is checked alone, as kthcheck [--report] [FOLDER]";
  return "";
}

std::string usage() { return tool::with_help_words(platform::native(USAGE)); }

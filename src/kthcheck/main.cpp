// kthcheck: validates kthgen's test sets, input files and answers alike.
#include <cerrno>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../testset/set_check.h"
#include "../tool/tool.h"
#include "answers.h"
#include "options.h"
#include "report.h"

namespace fs = std::filesystem;

namespace {

// Exit statuses: 0 all passed, 1 a test failed, 2 a usage or read error.
int error(const std::string& what) {
  tool::complain(what);
  return 2;
}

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

// The tests that the names give, a folder's or one named test, and how read errors
// name their files; 0, or the status.
int tests_of(const CheckOptions& o, std::vector<Entry>& entries, SetCheck& how) {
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
int check_tests(const CheckOptions& o, const std::vector<Entry>& entries, SetCheck& how) {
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
  CheckOptions o;
  if (std::string why = parse_options(args, o); !why.empty()) return usage_error(why);
  if (std::string why = refused_mix(o); !why.empty()) return usage_error(why);
  if (o.answers) return write_answers(o.words[0]);
  if (o.write) return write_answer_files(o.words);
  std::vector<Entry> entries;
  SetCheck how;
  if (int code = tests_of(o, entries, how)) return code;
  return check_tests(o, entries, how);
}

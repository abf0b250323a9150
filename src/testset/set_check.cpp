// The check of a set on worker threads with one verdict record and one status
// rule, for kthcheck, kthpack and kthrun alike; the probe of a set's lock.
#include "set_check.h"

#include "../lock/lock.h"
#include "../platform/system.h"
#include "../tool/parallel.h"
#include "../tool/tool.h"

using std::string;

namespace {

// A test's verdict, from its worker to the set's order.
struct Checked {
  Result result = Result::failed;
  string verdict;    // what follows "LABEL: " on the verdict line
  string complaint;  // for a read error, the line on standard error
};

// A read error's line, with the file named inside the set's folder (on Windows
// with '\\' in its name too, unless it is as the user typed it).
string complaint_of(const Judgement& j, const SetCheck& how) {
  if (j.result != Result::unreadable) return "";
  return "cannot read " + how.folder + (how.as_typed ? j.unread : platform::native(j.unread)) +
         ": " + j.reason;
}

}  // namespace

int status_after(int status, Result result) {
  int now = result == Result::unreadable ? 2 : result == Result::failed ? 1 : 0;
  return status > now ? status : now;
}

int check_set(const std::vector<Entry>& tests, const SetCheck& how) {
  std::vector<Checked> checked(tests.size());
  auto work = [&](std::size_t i) {
    Judgement j = judge(tests[i], how.answers_needed);
    if (j.result == Result::passed && how.measure) how.measure(i, j);
    checked[i] = {j.result, std::move(j.verdict), complaint_of(j, how)};
  };
  int status = 0;
  auto take = [&](std::size_t i) {
    Checked c = std::move(checked[i]);
    if (c.result != Result::passed || how.print_passed)
      platform::print(stdout, tests[i].label + ": " + c.verdict + "\n");
    if (!c.complaint.empty()) tool::complain(c.complaint);
    if (c.result == Result::passed && how.passed) how.passed(i);
    status = status_after(status, c.result);
    return true;
  };
  parallel::run(tests.size(), parallel::threads(how.jobs, tests.size()), work, take);
  return status;
}

string with_slash(string shown) {
  if (shown.back() != '/' && shown.back() != '\\') shown += platform::native("/");
  return shown;
}

string writer_in(const string& folder, bool hold) {
  bool busy = hold ? folder_lock::share(folder.c_str()) == folder_lock::State::busy
                   : folder_lock::busy(folder.c_str());
  return busy ? "another kthgen or kthpack is writing into " + folder : "";
}

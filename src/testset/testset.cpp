// Judging one test: its files read in bounded memory, then checked.
#include "testset.h"

#include "reading.h"

using std::string;

namespace {

// The verdict of one test; j.result is set when it passed or could not be read.
string verdict_of(const Entry& e, bool answers_needed, Judgement& j) {
  if (!e.missing.empty()) return e.missing;
  if (e.in.empty()) return e.out_name + " has no " + e.in_name;
  if (string fault = read_input(e, j); !fault.empty()) return fault;
  if (string fault = check_input(j.in, e.in_name, j.script); !fault.empty()) return fault;
  string counts = "(" + counts_text(j.script) + ")";
  if (e.out.empty()) {
    if (answers_needed) return "no answer file";
    j.result = Result::passed;
    return "ok, no answer file " + counts;
  }
  if (string fault = read_answers(e, j); !fault.empty()) return fault;
  if (string fault = check_answers(j.out, e.out_name, j.script); !fault.empty()) return fault;
  j.result = Result::passed;
  return "ok " + counts;
}

}  // namespace

Judgement judge(const Entry& e, bool answers_needed) {
  Judgement j;
  j.verdict = verdict_of(e, answers_needed, j);
  return j;
}

// Judging one test: its files read in bounded memory, then checked.
#include "testset.h"

#include "reading.h"

using std::string;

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

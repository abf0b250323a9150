// Judging one test: its files read in bounded memory, then checked.
#include "testset.h"

#include "reading.h"

using std::string;

Judgement judge(const Entry& e, bool answers_needed) {
  Judgement j;
  if (!e.missing.empty()) {
    j.verdict = e.missing;
    return j;
  }
  if (e.in.empty()) {
    j.verdict = e.out_name + " has no " + e.in_name;
    return j;
  }
  if (string fault = read_input(e, j); !fault.empty()) {
    j.verdict = fault;
    return j;
  }
  if (string fault = check_input(j.in, e.in_name, j.script); !fault.empty()) {
    j.verdict = fault;
    return j;
  }
  string counts = "(" + counts_text(j.script) + ")";
  if (e.out.empty()) {
    if (answers_needed) {
      j.verdict = "no answer file";
      return j;
    }
    j.result = Result::passed;
    j.verdict = "ok, no answer file " + counts;
    return j;
  }
  if (string fault = read_answers(e, j); !fault.empty()) {
    j.verdict = fault;
    return j;
  }
  if (string fault = check_answers(j.out, e.out_name, j.script); !fault.empty()) {
    j.verdict = fault;
    return j;
  }
  j.result = Result::passed;
  j.verdict = "ok " + counts;
  return j;
}

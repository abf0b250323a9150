// Reading each test's counts from the control stream: what a test gets when
// the stream ends or holds a non-number, the note that says so, and the
// counts' limits.
#include "counts.h"

#include <cstdio>

#include "../interrupt/interrupt.h"
#include "../tool/tool.h"
#include "messages.h"
#include "tables.h"

namespace {

struct ControlStream {
  int line = 1;                // the line that the reading has reached
  int n_from = 0, m_from = 0;  // the tests where n and m were last read
  ReadResult stop{};   // a non-number or a lone sign that stopped this test's pair (else ok)
  int stop_line = 0;   // the line where it stands
  bool stuck = false;  // a non-number stands at the head of the stream, and was noted
} control;

// Reads one count of a test; a count that cannot be read keeps its old value,
// except in the first test, where it has none. Returns false to stop the pair.
bool read_count(int test_no, const char* name, int& count, int& from, int& status) {
  ReadResult r = read_control();
  if (r.status == ReadStatus::ok) {
    count = r.value;
    from = test_no;
    return true;
  }
  if (r.status == ReadStatus::failed) {
    status = stop_run("test %d: cannot read the control stream: %s", test_no, read_failure(r));
    return false;
  }
  if (r.status == ReadStatus::out_of_range || test_no == FIRST_TEST) {
    status = stop_run("test %d: %s cannot be read: %s", test_no, name, read_failure(r));
  } else if (r.status != ReadStatus::ended && !control.stuck) {
    control.stop = r;
    control.stop_line = control.line;
  }
  return false;
}

// Says what stopped the reading of test_no's pair and what the test got instead;
// a non-number stays unread, so every later test repeats those counts.
void note_stop(int test_no, int last_test, int n) {
  char what[64], got[96], rest[64] = "";
  int found = control.stop.found, line = control.stop_line;
  if (control.stop.status == ReadStatus::lone_sign)
    std::snprintf(what, sizeof what, "'%c' in line %d has no digit after it", found, line);
  else
    std::snprintf(what, sizeof what, "'%s' in line %d is not a number",
                  tool::printable(std::string(1, static_cast<char>(found))).c_str(), line);
  if (control.n_from == test_no)
    std::snprintf(got, sizeof got, "test %d has n = %d and the m of test %d", test_no, n,
                  control.m_from);
  else if (control.n_from == control.m_from)
    std::snprintf(got, sizeof got, "test %d repeats the counts of test %d", test_no,
                  control.n_from);
  else
    std::snprintf(got, sizeof got, "test %d has the n of test %d and the m of test %d", test_no,
                  control.n_from, control.m_from);
  if (control.stop.status == ReadStatus::not_a_number) {
    control.stuck = true;
    if (last_test - test_no > 1)
      std::snprintf(rest, sizeof rest, ", and tests %d to %d repeat its counts", test_no + 1,
                    last_test);
    else if (last_test - test_no == 1)
      std::snprintf(rest, sizeof rest, ", and test %d repeats its counts", last_test);
  }
  note("%s; %s%s", what, got, rest);
  control.stop.status = ReadStatus::ok;
}

// "m = 5", or for a count that this test did not read "m = 5, carried over from test 11,".
const char* count_text(int test_no, const char* name, int value, int from) {
  static char text[80];
  int len = std::snprintf(text, sizeof text, "%s = %d", name, value);
  if (from != test_no)
    std::snprintf(text + len, sizeof text - len, ", carried over from test %d,", from);
  return text;
}

// The first check that fails is reported.
int check_counts(int test_no, int n, int m) {
  if (n < 0 || n > MAX_N)
    return stop_run("test %d: %s is outside 0 .. %d", test_no,
                    count_text(test_no, "n", n, control.n_from), MAX_N);
  const char* m_text = count_text(test_no, "m", m, control.m_from);
  int m_max = n == 0 ? 0 : MAX_OPERATIONS - n;
  if (m < 0) return stop_run("test %d: %s is outside 0 .. %d", test_no, m_text, m_max);
  if (n == 0 && m != 0)
    return stop_run("test %d: %s is outside 0 .. 0: with n = 0 there can be no query", test_no,
                    m_text);
  if (m > m_max)
    return stop_run("test %d: %s is outside 0 .. %d: n + m may be at most %d", test_no, m_text,
                    m_max, MAX_OPERATIONS);
  return 0;
}

}  // namespace

ReadResult read_control(bool first) {
  interrupt::wait_begins();
  ReadResult r = first ? read_first_int(stdin) : read_int(stdin);
  interrupt::wait_ends(r.status == ReadStatus::ended || r.status == ReadStatus::failed);
  control.line += r.lines;
  return r;
}

int read_pair(int test_no, int last_test, int& n, int& m) {
  int status = 0;
  if (read_count(test_no, "n", n, control.n_from, status))
    read_count(test_no, "m", m, control.m_from, status);
  if (status || (status = check_counts(test_no, n, m))) return status;
  if (control.stop.status != ReadStatus::ok) note_stop(test_no, last_test, n);
  return 0;
}

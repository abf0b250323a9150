// The table of runs: each cell a verdict's short form and its CPU time, the
// slowest accepted cell of each column marked, folded to the console's width.
#include "table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

string cell_text(const Verdict& v) {
  char time[32] = "?";
  if (v.cpu_measured) std::snprintf(time, sizeof time, "%.2f", v.cpu);
  return string(v.short_form()) + " " + time;
}

namespace {

struct Column {
  string head;
  vector<string> cells;  // per test
  vector<int> kinds;     // per test: the verdict's kind, -1 for a test not run
  std::size_t width = 0;
};

// A program's column: its cells, the slowest accepted one marked with "<".
Column column_of(const Solution& p, const vector<TestRun>& runs, std::size_t tests) {
  fs::path path = tool::path(p.command);
  Column c{
      p.folder.empty() ? path.filename().u8string() : p.folder + "/" + path.filename().u8string(),
      vector<string>(tests, "--"), vector<int>(tests, -1)};
  const TestRun* slowest = nullptr;
  for (const TestRun& r : runs) {
    c.cells[r.test] = cell_text(r.verdict) + " ";
    c.kinds[r.test] = r.verdict.kind;
    if (r.verdict.kind == Verdict::accepted && r.verdict.cpu_measured &&
        (!slowest || r.verdict.cpu > slowest->verdict.cpu))
      slowest = &r;
  }
  if (slowest) c.cells[slowest->test].back() = '<';
  if (!runs.empty() && std::all_of(runs.begin(), runs.end(), [](const TestRun& r) {
        return r.verdict.unread;  // it did not run
      }))
    c.cells.assign(tests, "--"), c.kinds.assign(tests, -1);
  c.width = c.head.size();
  for (const string& s : c.cells) c.width = std::max(c.width, s.size());
  return c;
}

// The counts n and m from the first line of a test's input, as "n m" columns.
Column counts_of(const vector<Entry>& tests, int which) {
  Column c{which ? "m" : "n", {}, {}};
  for (const Entry& e : tests) {
    char line[64] = "";
    long long n = 0, m = 0;
    if (std::FILE* f = platform::open(e.in, "rb")) {
      line[std::fread(line, 1, sizeof line - 1, f)] = 0;
      std::fclose(f);
    }
    bool read = std::sscanf(line, "%lld %lld", &n, &m) == 2;
    c.cells.push_back(read ? std::to_string(which ? m : n) : "?");
  }
  for (const string& s : c.cells) c.width = std::max({c.width, s.size(), c.head.size()});
  return c;
}

string padded(const string& s, std::size_t width, bool right) {
  string gap(width - std::min(width, s.size()), ' ');
  return right ? gap + s : s + gap;
}

string coloured(const string& s, int kind, bool colour) {
  if (!colour || kind < 0) return s;
  return (kind == Verdict::accepted ? "\x1b[32m" : "\x1b[31m") + s + "\x1b[0m";
}

// One block: the label columns, then the program columns first .. last - 1.
string block(const vector<Column>& labels, const vector<Column>& programs, std::size_t first,
             std::size_t last, bool colour) {
  string text;
  for (std::size_t row = 0; row <= labels[0].cells.size(); row++) {
    string line;
    for (std::size_t i = 0; i < labels.size(); i++) {
      const Column& c = labels[i];
      line += (i ? "  " : "") + padded(row ? c.cells[row - 1] : c.head, c.width, i > 0);
    }
    for (std::size_t i = first; i < last; i++) {
      const Column& c = programs[i];
      string s = padded(row ? c.cells[row - 1] : c.head, c.width, false);
      line += "  " + (row ? coloured(s, c.kinds[row - 1], colour) : s);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

}  // namespace

string runs_table(const Options& o, const vector<vector<TestRun>>& runs, const vector<Entry>& tests,
                  int width, bool colour) {
  Column label{"test", {}, {}};
  for (const Entry& e : tests) label.cells.push_back(e.label);
  for (const string& s : label.cells) label.width = std::max({label.width, s.size(), size_t(4)});
  vector<Column> labels = {label, counts_of(tests, 0), counts_of(tests, 1)};
  vector<Column> programs;
  for (std::size_t p = 0; p < o.programs.size(); p++)
    programs.push_back(column_of(o.programs[p], runs[p], tests.size()));
  vector<string> heads;
  for (const Column& c : programs) heads.push_back(c.head);
  for (std::size_t p = 0; p < programs.size(); p++)  // a name that two share: the commands
    if (std::count(heads.begin(), heads.end(), heads[p]) > 1) {
      programs[p].head = o.programs[p].command;
      programs[p].width = std::max(programs[p].width, programs[p].head.size());
    }
  std::size_t left = labels[0].width + labels[1].width + labels[2].width + 4, limit = width;
  string text;
  for (std::size_t first = 0, last; first < programs.size(); first = last) {
    std::size_t used = left + 2 + programs[first].width;
    for (last = first + 1;
         last < programs.size() && (width <= 0 || used + 2 + programs[last].width <= limit); last++)
      used += 2 + programs[last].width;
    text += (first ? "\n" : "") + block(labels, programs, first, last, colour);
  }
  return text +
         "< each program's slowest accepted run; TL* stopped at the wall clock; -- not run\n";
}

string table_for(const Options& o, const vector<vector<TestRun>>& runs,
                 const vector<Entry>& tests) {
  bool console = platform::is_console(stdout);
  if (!o.table && (!console || o.programs.size() < 2)) return "";
  int width = platform::console_columns(stdout);
  string value;
  if (width <= 0 && platform::variable("COLUMNS", value)) width = std::atoi(value.c_str());
  if (width <= 0) width = 80;
  bool colour =
      console && !platform::variable("NO_COLOR", value) && platform::console_colours(stdout);
  string text = runs_table(o, runs, tests, width, colour);
  if (!o.table && text != runs_table(o, runs, tests, 0, colour)) return "";  // folded: not unasked
  return text;
}

// Every message that README.md, CONTRIBUTING.md and docs/ quote is the programs' own
// (and every link between them leads somewhere):
// a quoted line that starts with "kthgen: ", "kthcheck: ", "kthpack: " or "kthrun: " must be made
// of whole pieces of the string literals under src/ (split at printf conversions and
// line ends) and of variable parts between them: numbers, names, placeholders in
// capitals, single characters and the system's error texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using std::string;

namespace {

const char* const PREFIXES[] = {"kthgen: ", "kthcheck: ", "kthpack: ", "kthrun: "};

string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Adds the pieces of one literal: its text split at line ends and printf conversions.
void add_pieces(const string& text, std::set<string>& pieces) {
  string piece;
  auto flush = [&] {
    if (!piece.empty()) pieces.insert(piece);
    piece.clear();
  };
  for (std::size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n') {
      flush();
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      piece += '%', i++;
    } else if (text[i] == '%') {
      std::size_t j = text.find_first_of("diouxXcsfgp", i + 1);
      if (j == string::npos) j = text.size() - 1;
      flush();
      i = j;
    } else {
      piece += text[i];
    }
  }
  flush();
}

// The string literals of a C++ source, adjacent ones joined, comments and character
// literals passed over.
void literal_pieces(const string& src, std::set<string>& pieces) {
  string literal;
  bool open = false;  // a literal that a following one may continue
  for (std::size_t i = 0; i < src.size(); i++) {
    char c = src[i];
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == string::npos) break;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == string::npos) break;
      i++;
    } else if (c == '\'') {
      for (i++; i < src.size() && src[i] != '\''; i++)
        if (src[i] == '\\') i++;
    } else if (c == '"') {
      for (i++; i < src.size() && src[i] != '"'; i++) {
        if (src[i] != '\\') {
          literal += src[i];
          continue;
        }
        char e = src[++i];
        literal += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'x' ? '?' : e;
        if (e == 'x')
          while (i + 1 < src.size() && std::isxdigit(static_cast<unsigned char>(src[i + 1]))) i++;
      }
      open = true;
    } else if (open && !std::isspace(static_cast<unsigned char>(c))) {
      add_pieces(literal, pieces);
      literal.clear();
      open = false;
    }
  }
  add_pieces(literal, pieces);
}

std::set<string> source_pieces() {
  std::set<string> pieces;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(KTHGEN_SOURCE_DIR) / "src")) {
    string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
      literal_pieces(slurp(e.path()), pieces);
  }
  return pieces;
}

// A variable part: a number, a name with a dot, slash or digit, an option such as
// --foo, a placeholder such as NAME or REASON, or one character; never a blank.
// Within quotes or after a slash (the rest of a path), any word.
bool variable(const string& s) {
  if (s.empty() || s.find(' ') != string::npos) return false;
  if (s.size() == 1 || s[0] == '-' || s.find_first_of("./\\0123456789") != string::npos)
    return true;
  for (char c : s)
    if (!std::isupper(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::vector<string> system_reasons() {
  std::vector<string> r;
  for (int e = 1; e < 134; e++) r.push_back(std::strerror(e));
  return r;
}

// Whether text is a sequence of pieces and variable parts, no two variable parts in
// a row (a reason counts as one).
bool composed(const string& text, const std::set<string>& pieces) {
  static const std::vector<string> reasons = system_reasons();
  std::size_t n = text.size();
  // reach[i][v]: text[0, i) is composed, ending in a variable part when v
  std::vector<std::array<bool, 2>> reach(n + 1, {false, false});
  reach[0][0] = true;
  for (std::size_t i = 0; i < n; i++) {
    if (!reach[i][0] && !reach[i][1]) continue;
    for (const string& p : pieces)
      if (text.compare(i, p.size(), p) == 0) reach[i + p.size()][0] = true;
    if (!reach[i][0]) continue;
    bool quoted = i > 0 && (text[i - 1] == '"' || text[i - 1] == '\'');
    bool path = i > 0 && text[i - 1] == '/';
    for (std::size_t j = i + 1; j <= n && text[j - 1] != ' '; j++)
      if (variable(text.substr(i, j - i)) || path || (quoted && j < n && text[j] == text[i - 1]))
        reach[j][1] = true;
    for (const string& r : reasons)
      if (text.compare(i, r.size(), r) == 0) reach[i + r.size()][1] = true;
  }
  return reach[n][0] || reach[n][1];
}

bool is_message(const string& s) {
  for (const char* p : PREFIXES)
    if (s.rfind(p, 0) == 0 && s.find_first_not_of(' ', std::strlen(p)) != string::npos) return true;
  return false;
}

struct Quote {
  int line;
  string text;
};

// The messages a Markdown text quotes: lines of fenced blocks and inline code spans
// (a span across lines read with one blank for each line break).
std::vector<Quote> quotes(const string& md) {
  std::vector<Quote> r;
  std::istringstream in(md);
  string line, para;
  std::vector<std::pair<std::size_t, int>> starts;  // where each line of para begins, its number
  int number = 0;
  bool fenced = false;
  auto spans = [&] {
    for (std::size_t i = 0; (i = para.find('`', i)) != string::npos;) {
      std::size_t run = para.find_first_not_of('`', i) - i;
      string fence(run, '`');
      std::size_t end = para.find(fence, i + run);
      if (end == string::npos) break;
      string text = para.substr(i + run, end - i - run);
      if (text.size() > 1 && text.front() == ' ' && text.back() == ' ')
        text = text.substr(1, text.size() - 2);
      for (std::size_t bar; (bar = text.find("\\|")) != string::npos;)
        text.erase(bar, 1);  // a table's |
      auto at = std::upper_bound(starts.begin(), starts.end(), std::make_pair(i, INT_MAX));
      if (is_message(text)) r.push_back({std::prev(at)->second, text});
      i = end + run;
    }
    para.clear();
    starts.clear();
  };
  while (std::getline(in, line)) {
    number++;
    std::size_t lead = line.find_first_not_of(' ');
    string body = lead == string::npos ? "" : line.substr(lead);
    if (body.rfind("```", 0) == 0) {
      spans();
      fenced = !fenced;
    } else if (fenced) {
      while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
        body.pop_back();
      if (is_message(body)) r.push_back({number, body});
    } else if (body.empty()) {
      spans();
    } else {
      if (!para.empty()) para += ' ';
      starts.push_back({para.size(), number});
      para += body;
    }
  }
  spans();
  return r;
}

std::vector<fs::path> documents() {
  fs::path root(KTHGEN_SOURCE_DIR);
  std::vector<fs::path> r = {root / "README.md", root / "CONTRIBUTING.md"};
  if (fs::is_directory(root / "docs"))
    for (const auto& e : fs::directory_iterator(root / "docs"))
      if (e.path().extension() == ".md") r.push_back(e.path());
  return r;
}

TEST(DocMessages, EveryQuotedMessageIsTheProgramsOwn) {
  std::set<string> pieces = source_pieces();
  int checked = 0;
  for (const fs::path& doc : documents()) {
    if (!fs::exists(doc)) continue;
    for (const Quote& q : quotes(slurp(doc))) {
      checked++;
      EXPECT_TRUE(composed(q.text, pieces)) << doc.filename().string() << " line " << q.line
                                            << " quotes a message that no program has: " << q.text;
    }
  }
  EXPECT_GT(checked, 10) << "the documents quote hardly any message: is the extraction broken?";
}

// A heading's anchor as GitHub makes it: lower case, blanks as '-', other
// punctuation dropped.
string anchor(const string& heading) {
  string r;
  for (unsigned char c : heading)
    if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
      r += static_cast<char>(std::tolower(c));
    else if (c == ' ')
      r += '-';
  return r;
}

// The anchors of a Markdown text's headings, outside fenced blocks.
std::set<string> anchors(const string& md) {
  std::set<string> r;
  std::istringstream in(md);
  bool fenced = false;
  for (string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0)
      fenced = !fenced;
    else if (!fenced && line.rfind('#', 0) == 0 && line.find("# ") != string::npos)
      r.insert(anchor(line.substr(line.find("# ") + 2)));
  }
  return r;
}

TEST(DocMessages, EveryLinkBetweenTheDocumentsLeadsSomewhere) {
  for (const fs::path& doc : documents()) {
    if (!fs::exists(doc)) continue;
    string md = slurp(doc);
    for (std::size_t i = 0; (i = md.find("](", i)) != string::npos; i += 2) {
      string target = md.substr(i + 2, md.find(')', i) - i - 2);
      if (target.find("://") != string::npos) continue;
      string file = target.substr(0, target.find('#'));
      fs::path path = file.empty() ? doc : doc.parent_path() / file;
      EXPECT_TRUE(fs::exists(path)) << doc.filename().string() << " links to a missing " << target;
      if (!fs::exists(path) || target.find('#') == string::npos) continue;
      EXPECT_TRUE(anchors(slurp(path)).count(target.substr(target.find('#') + 1)))
          << doc.filename().string() << " links to a missing heading: " << target;
    }
  }
}

// The matcher itself, on literals of a small source.
TEST(DocMessages, ComposedFromPiecesAndVariableParts) {
  std::set<string> pieces;
  literal_pieces(
      "fail(\"test %d: cannot write %s: %s\", n, name, why);  // \"not a message\"\n"
      "char q = '\"'; s = \"'\" + c + \"' is not a digit\";\n"
      "puts(\"kthgen: interrupted during test %d;\"\n  \" its files were removed\\n\");\n"
      "std::fputs(\"kthgen: \", stderr);\n"
      "hint(\"kthgen: give it as ./\" + word);\n",
      pieces);
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"kthgen: test 12: cannot write .12.in: No space left on device", true},
      {"kthgen: test N: cannot write NAME: REASON", true},
      {"kthgen: interrupted during test 12; its files were removed", true},
      {"kthgen: test 3: cannot write x.in: 'y' is not a digit", true},
      {"kthgen: test 12: cannot create .12.in: Permission denied", false},  // reworded
      {"kthgen: test 12: cannot write: .12.in", false},                     // a piece changed
      {"kthgen: test 12: cannot write .12.in: disk full", false},           // not a system reason
      {"kthgen: interrupted during test 12; its files were kept", false},
      {"kthgen: not a message", false},                // from a comment
      {"kthgen: test 1 2: cannot write a: b", false},  // two variable parts in a row
      {"kthgen: test 5: cannot write x: 'word' is not a digit", true},
      {"kthgen: test 5: cannot write word: REASON", false},   // a lower-case word outside quotes
      {"kthgen: test 5: cannot write --word: REASON", true},  // an option
      {"kthgen: give it as ./word", true},                    // the rest of a path
      {"kthgen: give it as word", false},
  };
  for (const Case& c : cases) EXPECT_EQ(composed(c.text, pieces), c.ok) << c.text;
}

TEST(DocMessages, QuotesOfFencedBlocksAndCodeSpans) {
  std::vector<Quote> q = quotes(
      "Errors start with `kthgen: ` and say\nwhat: `kthpack: cannot\n  write PATH: REASON`.\n"
      "\n```\n$ kthgen\nkthgen: test 11: x   \n```\n`kthcheck: a \\| b` `other`\n");
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].text, "kthpack: cannot write PATH: REASON");
  EXPECT_EQ(q[0].line, 2);
  EXPECT_EQ(q[1].text, "kthgen: test 11: x");
  EXPECT_EQ(q[1].line, 7);
  EXPECT_EQ(q[2].text, "kthcheck: a | b");
}

}  // namespace

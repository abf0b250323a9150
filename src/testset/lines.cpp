// The lines of a test file and the numbers on them.
#include "lines.h"

#include "../tool/tool.h"

using std::string;
using std::string_view;

namespace {

string quoted(string_view s) {
  if (s.size() > 40) return "\"" + string(s.substr(0, 40)) + "...\"";
  return "\"" + string(s) + "\"";
}

string describe(char c) {
  if (c == ' ') return "a blank";
  if (c == '\t') return "a tab";
  return "'" + tool::printable(string(1, c)) + "'";
}

}  // namespace

bool Lines::next(string_view& line, string& fault) {
  number_++;
  std::size_t nl = bytes_.find('\n', pos_);
  line = string_view(bytes_).substr(pos_, nl == string::npos ? string::npos : nl - pos_);
  std::size_t cr = line.find('\r');
  // The first CR must be the last character before the LF, so "1\r\r\n" is a fault as well as
  // "1\r2\n".
  if (cr != string::npos && (nl == string::npos || cr + 1 < line.size())) {
    fault = here("expected LF or CR LF, found a CR without LF");
    return false;
  }
  if (nl == string::npos) {
    fault =
        here("expected a line end, found end of file; save it with a line end after the last line");
    return false;
  }
  pos_ = nl + 1;
  bool crlf = !line.empty() && line.back() == '\r';
  if (crlf) line.remove_suffix(1);
  if (number_ == 1) crlf_ = crlf;
  if (crlf == crlf_) return true;
  fault = here(string("expected ") + (crlf_ ? "CR LF" : "LF") + " line ends as on line 1, found " +
               (crlf ? "CR LF" : "LF"));
  return false;
}

bool read_numbers(string_view line, std::vector<long long>& out, string& fault) {
  out.clear();
  if (line.empty()) {
    fault = "expected a number, found an empty line";
    return false;
  }
  std::size_t i = 0;
  while (true) {
    std::size_t start = i;
    long long value = 0;
    // Digits past the 13th are counted but not added, so a long run cannot overflow value before
    // the length check refuses it.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; i++)
      if (i - start < 13) value = value * 10 + (line[i] - '0');
    string_view digits = line.substr(start, i - start);
    // line[i] exists here: an empty line and a trailing blank have already returned.
    if (digits.empty())
      return fault = "expected a digit, found " + describe(line[i]) + " at column " +
                     std::to_string(i + 1),
             false;
    if (digits.size() > 1 && digits[0] == '0') {
      fault = "expected no leading zero, found " + quoted(digits);
      return false;
    }
    if (digits.size() > 12) {
      fault = "expected at most 12 digits, found " + quoted(digits);
      return false;
    }
    out.push_back(value);
    if (i == line.size()) return true;
    if (line[i] != ' ')
      return fault = "expected a blank, found " + describe(line[i]) + " at column " +
                     std::to_string(i + 1),
             false;
    if (++i == line.size()) {
      fault = "expected a number, found a trailing blank";
      return false;
    }
  }
}

string encoding_fault(const string& bytes, const string& name) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return name +
           " starts with a UTF-8 byte-order mark; save it as UTF-8 without a byte-order mark";
  if (bytes.size() < 2) return "";
  // Unsigned, because a plain char may be negative and would then never equal 0xFF or 0xFE.
  unsigned char a = bytes[0], b = bytes[1];
  auto ascii = [](unsigned char c) { return c >= '\t' && c < 127; };
  bool utf16 = (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) || (a == 0 && ascii(b)) ||
               (b == 0 && ascii(a));
  return utf16 ? name + " is UTF-16 text" : "";
}

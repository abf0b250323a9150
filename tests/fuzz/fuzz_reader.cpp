// Fuzz target: the control stream reader, fed through a FILE stream as in the
// program, first number first. Every number it returns must be the one that
// its text spells.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../src/driver/reader.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The span that one read consumed: white space, an optional sign, digits.
void check_span(const std::string& text, long from, long to, const ReadResult& r) {
  std::string span = text.substr(from, to - from);
  std::size_t i = span.find_first_not_of(" \t\n\v\f\r");
  require(i != std::string::npos);
  bool negative = span[i] == '-';
  if (span[i] == '+' || span[i] == '-') i++;
  std::string digits = span.substr(i);
  require(!digits.empty());
  for (char c : digits) require(digit(c));
  require(to == static_cast<long>(text.size()) || !digit(text[to]));
  digits.erase(0, digits.find_first_not_of('0'));
  const std::string limit = negative ? "2147483648" : "2147483647";
  bool fits = digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
  require(fits == (r.status == ReadStatus::ok));
  if (fits) require(std::strtoll(span.c_str(), nullptr, 10) == r.value);
}

// The first read, which read_first_int makes: UTF-16 is refused only for its
// mark, or for a zero byte after nothing but white space, a sign and one digit;
// a whole UTF-8 mark is skipped, a partial one is a non-number. Returns where
// the first number's text begins, or -1 when reading stops there.
long check_first(const std::string& text, long to, const ReadResult& r) {
  std::string head = text.substr(0, 3);
  bool utf16_mark = head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 2, "\xFE\xFF") == 0;
  long start = head == "\xEF\xBB\xBF" ? 3 : 0;
  if (r.status == ReadStatus::utf16) {
    if (utf16_mark) return -1;
    require(to > start && text[to - 1] == '\0');
    std::string span = text.substr(start, to - 1 - start);
    std::size_t i = span.find_first_not_of(" \t\n\v\f\r");
    if (i < span.size() && (span[i] == '+' || span[i] == '-')) i++;
    if (i < span.size() && digit(span[i])) i++;
    require(i >= span.size());
    return -1;
  }
  require(!utf16_mark);
  unsigned char c = text.empty() ? 0 : text[0];
  if (start == 0 && (c == 0xEF || c == 0xFE || c == 0xFF)) {
    require(r.status == ReadStatus::not_a_number && r.found == c);
    return -1;
  }
  // Where UTF-16 would put a zero byte, there is none.
  if (to < static_cast<long>(text.size()) && text[to] == '\0') {
    require(r.status == ReadStatus::ok || r.status == ReadStatus::out_of_range);
    std::size_t first = text.find_first_of("0123456789", start);
    require(first + 1 < static_cast<std::size_t>(to));  // at least two digits before it
  }
  return start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* f = std::tmpfile();
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  for (int reads = 0; reads < 64; reads++) {
    long from = std::ftell(f);
    ReadResult r = reads == 0 ? read_first_int(f) : read_int(f);
    long to = std::ftell(f);
    if (reads == 0 && (from = check_first(text, to, r)) < 0) break;
    require(to >= from);
    require(r.lines == std::count(text.begin() + from, text.begin() + to, '\n'));
    if (r.status == ReadStatus::ended) {
      require(to == static_cast<long>(text.size()));
      break;
    }
    if (r.status == ReadStatus::lone_sign) {
      require(to > from && (text[to - 1] == '+' || text[to - 1] == '-') && r.found == text[to - 1]);
      require(to == static_cast<long>(text.size()) || !digit(text[to]));
      continue;
    }
    if (r.status == ReadStatus::not_a_number) {
      require(to < static_cast<long>(text.size()) && !digit(text[to]));
      if (to == from) break;  // nothing consumed: every later read stops here too
      continue;
    }
    check_span(text, from, to, r);
  }
  std::fclose(f);
  return 0;
}

// Fuzz target: the control stream reader, fed through a FILE stream as in the
// program. Every number it returns must be the one that its text spells.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* f = std::tmpfile();
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  for (int reads = 0; reads < 64; reads++) {
    long from = std::ftell(f);
    ReadResult r = read_int(f);
    long to = std::ftell(f);
    require(to >= from);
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

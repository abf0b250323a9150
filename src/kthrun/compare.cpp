#include "compare.h"

#include "../tool/tool.h"

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads tokens from a text, counting its lines.
struct Tokens {
  const std::string& text;
  std::size_t at = 0;
  long long line = 1;
  // The next token, or false at the end; line is then the token's.
  bool next(std::string& token) {
    for (; at < text.size() && blank(text[at]); at++)
      if (text[at] == '\n') line++;
    std::size_t from = at;
    while (at < text.size() && !blank(text[at])) at++;
    token.assign(text, from, at - from);
    return at > from;
  }
};

// A token as a message shows it: its first 24 bytes, those outside printable ASCII as \xHH.
std::string shown(const std::string& token) {
  std::string s = tool::printable(token.substr(0, 24));
  return token.size() > 24 ? s + "..." : s;
}

}  // namespace

std::string first_difference(const std::string& expected, const std::string& got) {
  Tokens e{expected}, g{got};
  std::string a, b;
  for (;;) {
    bool more_e = e.next(a), more_g = g.next(b);
    if (!more_e && !more_g) return "";
    if (!more_e) return "line " + std::to_string(g.line) + ": expected nothing, got " + shown(b);
    if (!more_g)
      return "line " + std::to_string(e.line) + ": expected " + shown(a) + ", got nothing";
    if (a != b)
      return "line " + std::to_string(e.line) + ": expected " + shown(a) + ", got " + shown(b);
  }
}

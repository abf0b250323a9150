#include "reader.h"

#include "../platform/system.h"
#include "../tool/tool.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

// What the end of the stream means: its end, or a read error.
ReadResult stream_ended(std::FILE* in) {
  if (std::ferror(in)) return {ReadStatus::failed, 0, errno};
  return {ReadStatus::ended, 0, EOF};
}

// read_int, but for the line feeds; with first, a zero byte where UTF-16 text has one gives utf16.
ReadResult read_number(std::FILE* in, bool first, int& lines) {
  int c = std::getc(in);
  for (; c != EOF && std::isspace(c); c = std::getc(in)) lines += c == '\n';
  if (c == EOF) return stream_ended(in);
  int sign = c == '-' || c == '+' ? c : 0;
  if (sign) c = std::getc(in);
  if (first && c == 0) return {ReadStatus::utf16, 0, 0};
  if (c == EOF && std::ferror(in)) return stream_ended(in);
  if (c == EOF || !std::isdigit(c)) {
    if (c != EOF) std::ungetc(c, in);
    return sign ? ReadResult{ReadStatus::lone_sign, 0, sign}
                : ReadResult{ReadStatus::not_a_number, 0, c};
  }
  // Magnitudes up to 2^31 are tracked exactly; larger ones only as too large.
  long long magnitude = c - '0';
  c = std::getc(in);
  if (first && c == 0) return {ReadStatus::utf16, 0, 0};
  for (; c != EOF && std::isdigit(c); c = std::getc(in))
    if (magnitude <= 1LL << 31) magnitude = magnitude * 10 + (c - '0');
  if (c == EOF && std::ferror(in)) return stream_ended(in);  // digits cut short
  if (c != EOF) std::ungetc(c, in);
  long long value = sign == '-' ? -magnitude : magnitude;
  if (value < INT_MIN || value > INT_MAX) return {ReadStatus::out_of_range, 0, 0};
  return {ReadStatus::ok, static_cast<int>(value), 0};
}

// read_number, with the line feeds that it passed.
ReadResult read_counted(std::FILE* in, bool first) {
  int lines = 0;
  ReadResult r = read_number(in, first, lines);
  r.lines = lines;
  return r;
}

}  // namespace

ReadResult read_int(std::FILE* in) { return read_counted(in, false); }

ReadResult read_first_int(std::FILE* in) {
  int c = std::getc(in);
  if (c == 0xEF || c == 0xFE || c == 0xFF) {
    // A whole mark or nothing: a partial one is a non-number named by its first byte.
    const char* rest = c == 0xEF ? "\xBB\xBF" : c == 0xFE ? "\xFF" : "\xFE";
    for (; *rest; rest++)
      if (std::getc(in) != static_cast<unsigned char>(*rest))
        return {ReadStatus::not_a_number, 0, c};
    if (c != 0xEF) return {ReadStatus::utf16, 0, 0};
  } else if (c == EOF) {
    return stream_ended(in);  // a second read could pass over an error
  } else {
    std::ungetc(c, in);
  }
  return read_counted(in, true);
}

const char* read_failure(const ReadResult& r) {
  static char text[64];
  switch (r.status) {
    case ReadStatus::ended: return "the control stream has ended";
    case ReadStatus::out_of_range: return "it lies outside -2147483648 .. 2147483647";
    case ReadStatus::utf16: return "the control stream is UTF-16 text";
    case ReadStatus::lone_sign:
      std::snprintf(text, sizeof text, "'%c' has no digit after it", r.found);
      return text;
    case ReadStatus::not_a_number:
      std::snprintf(text, sizeof text, "'%s' stands where a number should",
                    tool::printable(std::string(1, static_cast<char>(r.found))).c_str());
      return text;
    case ReadStatus::failed: return platform::error_text(r.found);
    case ReadStatus::ok: break;
  }
  return "";
}

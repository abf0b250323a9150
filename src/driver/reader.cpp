#include "reader.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// What the end of the stream means: its end, or a read error.
ReadResult stream_ended(std::FILE* in) {
  if (std::ferror(in)) return {ReadStatus::failed, 0, errno};
  return {ReadStatus::ended, 0, EOF};
}

}  // namespace

ReadResult read_int(std::FILE* in) {
  int c = std::getc(in);
  while (c != EOF && std::isspace(c)) c = std::getc(in);
  if (c == EOF) return stream_ended(in);
  bool negative = c == '-';
  if (c == '-' || c == '+') c = std::getc(in);
  if (c == EOF) return stream_ended(in);
  if (!std::isdigit(c)) {
    std::ungetc(c, in);
    return {ReadStatus::not_a_number, 0, c};
  }
  // Magnitudes up to 2^31 are tracked exactly; larger ones only as too large.
  long long magnitude = 0;
  for (; c != EOF && std::isdigit(c); c = std::getc(in))
    if (magnitude <= 1LL << 31) magnitude = magnitude * 10 + (c - '0');
  if (c == EOF && std::ferror(in)) return stream_ended(in);  // digits cut short
  if (c != EOF) std::ungetc(c, in);
  long long value = negative ? -magnitude : magnitude;
  if (value < INT_MIN || value > INT_MAX) return {ReadStatus::out_of_range, 0, 0};
  return {ReadStatus::ok, static_cast<int>(value), 0};
}

const char* read_failure(const ReadResult& r) {
  static char text[64];
  switch (r.status) {
    case ReadStatus::ended: return "the control stream has ended";
    case ReadStatus::out_of_range: return "it lies outside -2147483648 .. 2147483647";
    case ReadStatus::not_a_number:
      if (std::isprint(r.found))
        std::snprintf(text, sizeof text, "'%c' stands where a number should", r.found);
      else
        std::snprintf(text, sizeof text, "byte %d stands where a number should", r.found);
      return text;
    case ReadStatus::failed: return r.found ? std::strerror(r.found) : "unknown error";
    case ReadStatus::ok: break;
  }
  return "";
}

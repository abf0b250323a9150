#pragma once
#include <cstdio>

// Reading one decimal integer from the control stream by the rules of "%d":
// white space skipped, an optional sign, then digits up to the first non-digit,
// which is left unread. A sign with no digit after it is consumed (lone_sign).
// utf16 comes only from read_first_int; failed is a read error, also one that
// cut digits short.
enum class ReadStatus { ok, ended, not_a_number, lone_sign, out_of_range, utf16, failed };

struct ReadResult {
  ReadStatus status;
  int value;      // set only when status is ok
  int found;      // not_a_number: the character where a digit should be; lone_sign: the sign;
                  // failed: errno
  int lines = 0;  // line feeds that the read consumed
};

ReadResult read_int(std::FILE* in);

// The first number of the control stream, as read_int reads it, except that a
// UTF-8 byte-order mark before it is skipped and UTF-16 text is refused: a
// UTF-16 mark, or a zero byte before the number is complete or right after
// its first digit.
ReadResult read_first_int(std::FILE* in);

// Why a read failed, for a message: "the control stream has ended", ...
const char* read_failure(const ReadResult& r);

#pragma once
#include <cstdio>

// Reading one decimal integer from the control stream by the rules of "%d":
// white space skipped, an optional sign, then digits up to the first non-digit,
// which is left unread. A sign with no digit after it is consumed.
enum class ReadStatus { ok, ended, not_a_number, out_of_range, failed };

struct ReadResult {
  ReadStatus status;
  int value;  // set only when status is ok
  int found;  // for not_a_number: the character that stands where a digit should;
              // for failed (a read error, also one that cut digits short): errno
};

ReadResult read_int(std::FILE* in);

// Why a read failed, for a message: "the control stream has ended", ...
const char* read_failure(const ReadResult& r);

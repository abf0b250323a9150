#pragma once
// The option grammar that every program reads its command line by: whole
// numbers, seconds, --jobs, the help words, and the messages for a missing
// value and an unknown option.
#include <string>
#include <initializer_list>

namespace tool {

// One or more of 0-9 and nothing else: no sign, no blank, no point.
bool digits(const std::string& text);

// A whole number in lo .. hi (leading zeros allowed), or false.
bool whole(const std::string& text, long long lo, long long hi, long long& value);

// Seconds: digits before or after a decimal point or both (2, 1.5, .5, 1.), above 0
// and at most 1000, decided on the digits themselves; or false.
bool seconds(const std::string& text, double& value);

// Seconds as a word that seconds() reads back as the same value, with at least `decimals`
// decimals and as many more as that takes: no exponent, unlike %g (1e-05).
std::string seconds_word(double value, int decimals);

// The SECONDS of --time-limit SECONDS: "" or why they are refused.
std::string time_limit(const std::string& text, double& limit);

// "OPTION VALUE: expected WHAT from LO to HI": a value outside an option's range.
std::string out_of_range(const std::string& option, const std::string& value,
                         const std::string& what, long long lo, long long hi);

// The N of --jobs N, a number of `what` (threads, worker processes): "" or why it is refused.
constexpr int MAX_JOBS = 1024;
std::string jobs(const std::string& text, int& jobs, const char* what);

// An option that takes the next word as its value, as the usage names it.
struct Valued {
  const char* name;         // "--jobs"
  const char* placeholder;  // "N"
  const char* example;      // "4"
};
using Valueds = std::initializer_list<Valued>;  // a constant table: nothing allocated before main

// The entry of `word` among a program's valued options, or nullptr.
const Valued* valued(const Valueds& options, const std::string& word);

// "--jobs needs N after it, such as --jobs 4".
std::string missing_value(const Valued& option);

// A word that starts with '-' ('-' alone too), where no option of that name is known.
bool looks_like_option(const std::string& word);

// The one message for an unknown option: --NAME=VALUE of a valued option is shown
// as it is given; any other names the program's --help and the ./ form of a file.
std::string unknown_option(const std::string& word, const Valueds& options);

// --help, -h, and the system's own words (on Windows /?, /h and -?).
bool is_help_word(const std::string& word);

// A program's usage, already in its system's form, with the line that names the help
// words after its forms (the lines that start with "usage: " or a blank).
std::string with_help_words(const std::string& usage);

}  // namespace tool

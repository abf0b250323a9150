// The option grammar shared by kthgen, kthcheck, kthpack and kthrun.
#include "options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../platform/system.h"
#include "tool.h"

namespace tool {

bool digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Sets value only on success, so a caller's default survives a refused word.
bool whole(const std::string& text, long long lo, long long hi, long long& value) {
  if (!digits(text)) return false;
  // For "007" the search gives 2 and leaves "7"; for "000" it gives npos, so the minimum picks the
  // last digit and leaves "0". digits() has already refused empty text, which keeps size() - 1
  // from wrapping.
  std::string significant = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
  if (significant.size() > 18) return false;  // above every bound, and beyond a long long
  long long n = std::stoll(significant);
  if (n < lo || n > hi) return false;
  value = n;
  return true;
}

bool seconds(const std::string& text, double& value) {
  // Without a point, dot is the text's size, so all of it is the whole part and after stays empty.
  std::size_t dot = std::min(text.find('.'), text.size());
  std::string before = text.substr(0, dot), after = dot < text.size() ? text.substr(dot + 1) : "";
  // A second point is refused here because it lands in after: "1.2.3" gives "2.3", which is not
  // all digits. The size test refuses "" and ".".
  if (!(digits(before) || before.empty()) || !(digits(after) || after.empty()) ||
      before.size() + after.size() == 0)
    return false;
  long long units = 0;
  if (!before.empty() && !whole(before, 0, 1000, units)) return false;
  bool fraction = after.find_first_not_of('0') != std::string::npos;
  // Compared as digits, since a double could round a tiny excess away: "1000.00" passes, "1000.0"
  // followed by many zeros and a 1 does not.
  if ((units == 0 && !fraction) || (units == 1000 && fraction)) return false;
  // strtod, not stod: stod throws where the fraction is too small for a double, which is none
  double read = std::strtod(("0" + before + "." + after + "0").c_str(), nullptr);
  if (read <= 0) return false;
  value = read;
  return true;
}

std::string seconds_word(double value, int decimals) {
  char text[400];  // 1000 and 340 decimals: enough for the smallest double above 0
  // Adds one decimal until the text reads back exactly: 1.25 from 1 decimal gives "1.2", which
  // differs, then "1.25".
  do std::snprintf(text, sizeof text, "%.*f", decimals, value);
  while (std::strtod(text, nullptr) != value && ++decimals < 340);
  return text;
}

std::string time_limit(const std::string& text, double& limit) {
  if (seconds(text, limit)) return "";
  return "--time-limit " + text + ": expected seconds above 0 and at most 1000, such as 2 or 1.5";
}

std::string out_of_range(const std::string& option, const std::string& value,
                         const std::string& what, long long lo, long long hi) {
  return option + " " + value + ": expected " + what + " from " + std::to_string(lo) + " to " +
         std::to_string(hi);
}

std::string jobs(const std::string& text, int& jobs, const char* what) {
  long long n = 0;
  if (!whole(text, 1, MAX_JOBS, n))
    return out_of_range("--jobs", text, std::string("a number of ") + what, 1, MAX_JOBS);
  // MAX_JOBS bounds n, so the cast to int loses nothing.
  jobs = static_cast<int>(n);
  return "";
}

// The pointer leads into the caller's table and is good only while that table lives.
const Valued* valued(const Valueds& options, const std::string& word) {
  for (const Valued& o : options)
    if (word == o.name) return &o;
  return nullptr;
}

std::string missing_value(const Valued& option) {
  return std::string(option.name) + " needs " + option.placeholder + " after it, such as " +
         option.name + " " + option.example;
}

bool looks_like_option(const std::string& word) { return !word.empty() && word[0] == '-'; }

std::string unknown_option(const std::string& word, const Valueds& options) {
  // "--jobs=4" splits at 6, and the hint reads "--jobs 4" if --jobs is in the table.
  std::size_t eq = word.find('=');
  if (eq != std::string::npos && valued(options, word.substr(0, eq)))
    return "unknown option \"" + word + "\": give it as " + word.substr(0, eq) + " " +
           word.substr(eq + 1);
  return "unknown option \"" + word + "\" (" + program +
         " --help lists them; a file named like an option is given as ./" + word + ")";
}

bool is_help_word(const std::string& word) {
  return word == "--help" || word == "-h" || platform::is_system_help_word(word);
}

std::string with_help_words(const std::string& usage) {
  std::size_t at = 0;
  // Steps over the leading form lines one at a time; where the last has no line end, npos is cut
  // to size() - 1 and at becomes size(), which ends the loop.
  while (at < usage.size() && (usage.compare(at, 7, "usage: ") == 0 || usage[at] == ' '))
    at = std::min(usage.find('\n', at), usage.size() - 1) + 1;
  return usage.substr(0, at) + "       " + program +
         " --help | --version   (also -h, and on Windows /?, /h and -?)\n" + usage.substr(at);
}

}  // namespace tool

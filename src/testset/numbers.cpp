// Test numbers as decimal strings: read from names, ordered, counted.
#include "numbers.h"

#include "../tool/options.h"

using std::string;

// Treats test numbers as strings of digits, never converting them to an integer type. value_of
// strips leading zeros, which ByNumber relies on to compare, while plus_one and minus_one expect
// them already gone.
string kthgen_number(const string& name, const string& suffix) {
  if (name.size() <= suffix.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  string n = name.substr(1, name.size() - suffix.size() - 1);
  if (!tool::digits(n)) return "";
  return n[0] == '0' ? "" : n;
}

string value_of(const string& digits) {
  std::size_t i = digits.find_first_not_of('0');
  return i == string::npos ? "0" : digits.substr(i);
}

bool ByNumber::operator()(const string& a, const string& b) const {
  string x = value_of(a), y = value_of(b);
  // Without leading zeros the longer number is the larger, so "9" comes before "10".
  if (x.size() != y.size()) return x.size() < y.size();
  return x != y ? x < y : a < b;
}

string plus_one(string n) {
  int i = static_cast<int>(n.size()) - 1;
  for (; i >= 0 && n[i] == '9'; i--) n[i] = '0';
  // Only nines, or nothing, were left: "99" has become "00" and gives "100".
  if (i < 0) return "1" + n;
  n[i]++;
  return n;
}

string minus_one(string n) {  // n >= 1
  std::size_t i = n.size() - 1;
  for (; n[i] == '0'; i--) n[i] = '9';
  n[i]--;
  // A borrow can empty the first digit: "100" becomes "099", then "99"; "1" stays "0".
  return n.size() > 1 && n[0] == '0' ? n.substr(1) : n;
}

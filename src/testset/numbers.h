#pragma once
// Test numbers as decimal strings, so that any length of them is ordered and
// counted right.
#include <string>

// The test number of a name ".N.in" or ".N.out" (suffix), N plain decimal from 1 on, else "".
std::string kthgen_number(const std::string& name, const std::string& suffix);
// A name of digits without its leading zeros: "07" -> "7", "00" -> "0".
std::string value_of(const std::string& digits);
// Orders names of digits by their value; names of one value ("7", "07") by their spelling.
struct ByNumber {
  bool operator()(const std::string& a, const std::string& b) const;
};
// n + 1 and n - 1 (n >= 1) of a number without leading zeros.
std::string plus_one(std::string n);
std::string minus_one(std::string n);

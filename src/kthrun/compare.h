#pragma once
// Judging a program's output against the answer file, token by token, as
// judges' default checkers do: any run of blanks and line ends separates tokens.
#include <string>

// "" when the tokens agree, else the first difference: "line 17: expected 4,
// got 9", "line 17: expected 4, got nothing", "line 18: expected nothing, got 5".
// The line is the answer file's, or for an extra token the output's.
std::string first_difference(const std::string& expected, const std::string& got);

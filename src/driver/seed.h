#pragma once
// KTHGEN_SEED: the seed that makes a run's draws again.
#include <cstdint>
#include <string>

// Parses KTHGEN_SEED: 1 to 10 digits with a value of at most 4294967295,
// blanks and tabs around them ignored. Returns why it is refused, or "".
std::string parse_seed(const std::string& text, std::uint32_t& seed);

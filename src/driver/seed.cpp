// Reading KTHGEN_SEED.
#include "seed.h"

#include "../tool/tool.h"

std::string parse_seed(const std::string& text, std::uint32_t& seed) {
  std::size_t from = text.find_first_not_of(" \t"), to = text.find_last_not_of(" \t");
  if (from == std::string::npos) return "it is empty";
  std::string trimmed = text.substr(from, to + 1 - from);
  std::size_t bad = trimmed.find_first_not_of("0123456789");
  if (bad != std::string::npos)
    return "'" + tool::printable(trimmed.substr(bad, 1)) + "' is not a digit";
  if (trimmed.size() > 10) return "it has more than 10 digits";
  unsigned long long value = std::stoull(trimmed);
  if (value > 0xFFFFFFFFULL) return "it is above 4294967295";
  seed = static_cast<std::uint32_t>(value);
  return "";
}

#pragma once
// kthcheck --report: which edge cases of the task a set's passing tests reach,
// and which input files repeat an earlier one.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "check.h"

class Report {
 public:
  // Counts one passing test, given its input file's bytes and path.
  void add(const std::string& label, const Script& script, const std::string& in,
           const std::filesystem::path& path);
  // "covered: CASE (.N)" or "not covered: CASE" per case, then "duplicate: ..." lines.
  std::vector<std::string> lines() const;

 private:
  static constexpr int CASES = 10;
  std::string first_[CASES];  // the label of the first test that covers each case
  struct Input {
    std::string label;
    std::filesystem::path path;
  };
  std::unordered_multimap<std::size_t, Input> inputs_;  // by the hash of the bytes without CRs
  std::vector<std::string> duplicates_;
};

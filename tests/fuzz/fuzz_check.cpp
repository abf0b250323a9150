// Fuzz target: kthcheck's parser. Any input file must be judged without a
// crash, and the answers of one that passes must pass too; the report's
// wrong-solution models must count any passing script without a fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../../src/testset/check.h"
#include "../../src/kthcheck/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Script script;
  std::string fault = check_input(bytes, ".f.in", script);
  if (!fault.empty()) {
    bool encoding = fault.rfind(".f.in starts with a UTF-8 byte-order mark", 0) == 0 ||
                    fault == ".f.in is UTF-16 text";
    if (fault.compare(0, 11, ".f.in line ") != 0 && !encoding) std::abort();
    check_answers(bytes, ".f.out", script);
    return 0;
  }
  if (static_cast<int>(script.ops.size()) != script.n + script.m) std::abort();
  std::string answers;
  for (int id : reference_answers(script.ops)) {
    if (id < 1 || id > script.n) std::abort();
    answers += std::to_string(id) + "\n";
  }
  if (!check_answers(answers, ".f.out", script).empty()) std::abort();
  wrong::steps(script);
  return 0;
}

// main on Linux: the arguments come as bytes, taken as UTF-8.
#include "entry.h"

namespace {
int count;
char** given;
}  // namespace

std::vector<std::string> tool::arguments() { return {given + 1, given + count}; }

int main(int argc, char** argv) {
  count = argc, given = argv;
  return tool::enter();
}

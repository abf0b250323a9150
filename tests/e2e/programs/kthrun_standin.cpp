// A stand-in compiler for kthrun's tests where no compiler runs (Windows under Wine):
//   copy FROM TO   copies the file FROM to TO, its permissions too (the "source" is a built
//                  program)
//   fail FILE      writes a compiler's message on FILE to standard error and exits with 1
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "copy") == 0) {
    std::error_code ec;
    std::filesystem::copy_file(argv[2], argv[3], ec);
    return ec ? 2 : 0;
  }
  std::fprintf(stderr, "%s:1:1: error: a stand-in failure\nsecond line\n", argc > 2 ? argv[2] : "?");
  return 1;
}

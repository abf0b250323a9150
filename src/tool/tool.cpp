#include "tool.h"

#include <cerrno>
#include <cstring>

#include "version.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace tool {

const char* program = "";

fs::path path(const std::string& name) { return fs::u8path(name); }
std::string name(const fs::path& path) { return path.u8string(); }

std::FILE* open(const fs::path& path, const char* mode) {
#ifdef _WIN32
  std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

void print(std::FILE* stream, const std::string& text) {
#ifdef _WIN32
  HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (GetConsoleMode(console, &mode)) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    wide.data(), static_cast<int>(wide.size())));
    DWORD written;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
#endif
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string native(std::string text) {
#ifdef _WIN32
  for (char& c : text)
    if (c == '/') c = '\\';
#endif
  return text;
}

void complain(const std::string& what) { print(stderr, std::string(program) + ": " + what + "\n"); }

namespace {

// Writes text on standard output; the exit status: 0, or 2 when the write fails.
int answer(const std::string& text) {
  print(stdout, text);
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  complain(std::string("cannot write to standard output: ") + (errno ? std::strerror(errno) : "write error"));
  return 2;
}

}  // namespace

int standard_option(const std::vector<std::string>& args, const std::string& usage) {
  for (const std::string& arg : args) {
    bool help = arg == "--help" || arg == "-h";
#ifdef _WIN32
    help = help || arg == "/?";
#endif
    if (help) return answer(usage);
    if (arg == "--version") return answer(std::string(program) + " " KTHGEN_VERSION "\n");
  }
  return -1;
}

}  // namespace tool

// How a run ended on Windows, from its exit code: its status, the exception of a
// crash in words, and why a program could not be loaded at all, with the mend for a
// program built with MinGW-w64 that needs the DLLs of its runtime.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "run_windows.h"
#include "wide_windows.h"

namespace process {

namespace {

const char* exception_name(DWORD code) {
  switch (code) {
    case 0xC0000005: return "access violation";
    case 0xC00000FD: return "stack overflow";
    case 0xC0000094: return "integer division by zero";
    case 0xC0000095: return "integer overflow";
    case 0xC000008C: return "array bounds exceeded";
    case 0xC000008E: return "floating-point division by zero";
    case 0xC0000090: return "floating-point invalid operation";
    case 0xC000001D: return "illegal instruction";
    case 0xC0000096: return "privileged instruction";
    case 0x80000003: return "breakpoint";
    case 0xC0000409: return "stack buffer overrun";
    case 0xC0000374: return "heap corruption";
    case 0xC0000017: return "out of memory";
    case 0xC000013A: return "Ctrl-C";
  }
  return code >= 0xC0000000 ? "exception" : nullptr;
}

// The Win32 error that says why a program could not be loaded, or 0.
DWORD load_error(DWORD code) {
  switch (code) {
    case 0xC0000135: return ERROR_MOD_NOT_FOUND;    // a DLL not found
    case 0xC0000139: return ERROR_PROC_NOT_FOUND;   // an entry point not found in a DLL
    case 0xC0000142: return ERROR_DLL_INIT_FAILED;  // a DLL failed to start
    case 0xC000007B: return ERROR_BAD_EXE_FORMAT;   // a DLL or the program of another machine
  }
  return 0;
}

// The names of the DLLs that a program's import table names, in lower case; none when it
// cannot be read as a PE file.
std::vector<std::string> imported(const std::string& program) {
  std::ifstream file(std::filesystem::path(platform::wide(program)), std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto u16 = [&](std::size_t at) -> std::uint32_t {
    return at + 2 <= b.size()
               ? static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8
               : 0;
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<std::string> names;
  std::size_t pe = u32(0x3c), opt = pe + 24;
  if (b.size() < 64 || b.compare(0, 2, "MZ") != 0 || u32(pe) != 0x4550) return names;
  std::uint32_t sections = u16(pe + 6), opt_size = u16(pe + 20);
  std::uint32_t imports = u32(opt + (u16(opt) == 0x20b ? 120 : 104));  // data directory 1
  auto offset = [&](std::uint32_t rva) -> std::size_t {  // where an address is in the file, or 0
    for (std::uint32_t i = 0; i < sections && i < 96; i++) {
      std::size_t s = opt + opt_size + 40 * i;
      std::uint32_t va = u32(s + 12), size = std::max(u32(s + 8), u32(s + 16));
      if (rva >= va && rva - va < size) return u32(s + 20) + (rva - va);
    }
    return 0;
  };
  for (std::size_t d = offset(imports); d && names.size() < 1000; d += 20) {
    std::size_t at = u32(d + 12) ? offset(u32(d + 12)) : 0;
    if (!at || at >= b.size()) break;
    std::string name = b.substr(at, b.find('\0', at) - at);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    names.push_back(name);
  }
  return names;
}

// The DLLs of MinGW-w64's runtime that the program imports (those not found alone with
// missing), joined by commas.
std::string runtime_dlls(const std::string& program, bool missing) {
  std::filesystem::path beside = std::filesystem::path(platform::wide(program)).parent_path();
  std::string found;
  for (const std::string& dll : imported(program)) {
    if (dll != "libstdc++-6.dll" && dll != "libgcc_s_seh-1.dll" && dll != "libgcc_s_dw2-1.dll" &&
        dll != "libwinpthread-1.dll")
      continue;
    std::error_code ec;
    wchar_t path[MAX_PATH];
    if (missing &&
        (std::filesystem::exists(beside / dll, ec) ||
         SearchPathW(nullptr, platform::wide(dll).c_str(), nullptr, MAX_PATH, path, nullptr) > 0))
      continue;
    found += (found.empty() ? "" : ", ") + dll;
  }
  return found;
}

// The cause of a crash by its exit code: "0xC0000005 access violation", "exit status 3".
std::string crash_cause(DWORD code) {
  char text[80];
  if (const char* name = exception_name(code))
    std::snprintf(text, sizeof text, "0x%08lX %s", static_cast<unsigned long>(code), name);
  else
    std::snprintf(text, sizeof text, "exit status %lu", static_cast<unsigned long>(code));
  return text;
}

const char* const STATIC_HINT = "link it with -static, so that it needs none";

// Why the program could not be loaded, when the code says so; else "".
std::string load_failure(DWORD code, const std::string& program) {
  DWORD error = load_error(code);
  if (!error) return "";
  std::string text = platform::system_reason(error);  // "%1 is not a valid Win32 application"
  if (std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, program);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  text += std::string(" (") + hex + ")";
  if (std::string dlls = runtime_dlls(program, false); !dlls.empty())
    text += "; it needs MinGW-w64's " + dlls +
            " (beside it or on the PATH, and of the version it was built with): " + STATIC_HINT;
  return text;
}

}  // namespace

void read_exit(DWORD code, const std::string& program, Outcome& outcome) {
  if (std::string why = load_failure(code, program); !why.empty())
    outcome.ending = Ending::not_loaded, outcome.cause = why;
  else if (code >= 0x80000000)  // an exception, or a code too large for a status
    outcome.ending = Ending::crashed, outcome.cause = crash_cause(code);
  else
    outcome.ending = Ending::exited, outcome.status = static_cast<int>(code);
}

std::string missing_runtime(const std::string& program) {
  std::string dlls = runtime_dlls(program, true);
  if (dlls.empty()) return "";
  return "it needs MinGW-w64's " + dlls +
         ", which is neither beside it nor on the PATH: " + STATIC_HINT;
}

}  // namespace process

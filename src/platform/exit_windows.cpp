// How a run ended on Windows, in words: the exception or exit status of a
// crash, and why a program could not be loaded at all, with the mend for a
// program built with MinGW-w64 that needs the DLLs of its runtime.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// The DLLs of MinGW-w64's runtime that the program names (its imports name them in ASCII).
std::string runtime_dlls(const std::string& program) {
  std::ifstream file(std::filesystem::path(platform::wide(program)), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (char& c : bytes) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::string found;
  for (const char* dll :
       {"libstdc++-6.dll", "libgcc_s_seh-1.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll"})
    if (bytes.find(dll) != std::string::npos)
      found += (found.empty() ? "" : ", ") + std::string(dll);
  return found;
}

}  // namespace

std::string crash_cause(DWORD code) {
  char text[80];
  if (const char* name = exception_name(code))
    std::snprintf(text, sizeof text, "0x%08lX %s", static_cast<unsigned long>(code), name);
  else
    std::snprintf(text, sizeof text, "exit status %lu", static_cast<unsigned long>(code));
  return text;
}

std::string load_failure(DWORD code, const std::string& program) {
  DWORD error = load_error(code);
  if (!error) return "";
  std::string text = platform::system_reason(error);  // "%1 is not a valid Win32 application"
  if (std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, program);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  text += std::string(" (") + hex + ")";
  if (std::string dlls = runtime_dlls(program); !dlls.empty() && code != 0xC000007B)
    text += "; it needs MinGW-w64's " + dlls +
            " (beside it or on the PATH, and of the version it was built with): link it with "
            "-static, so that it needs none";
  return text;
}

}  // namespace process

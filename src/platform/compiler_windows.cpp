// Windows' side of compiler.h: a compiler run to its end with its messages in
// a file.
#include <windows.h>

#include "compiler.h"
#include "process.h"
#include "wide_windows.h"

namespace process {
namespace {

HANDLE volatile child = nullptr;  // the program that run_to_end waits for

HANDLE inherited(const wchar_t* path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                     creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int run_to_end(const std::string& program, const std::vector<std::string>& args,
               const std::string& log, std::string& why) {
  std::wstring app = platform::wide(program), command = platform::wide(quoted_windows(program));
  for (const std::string& a : args) command += L" " + platform::wide(quoted_windows(a));
  HANDLE in = inherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inherited(platform::wide(log).c_str(), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in, si.hStdOutput = out, si.hStdError = out;
  PROCESS_INFORMATION pi = {};
  bool started = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
                 CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &si, &pi);
  DWORD error = GetLastError();
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (!started || !pi.hProcess) {
    why = started ? "not a Windows program" : platform::system_reason(error);
    if (std::size_t at = why.find("%1"); at != std::string::npos) why.replace(at, 2, program);
    return -1;
  }
  CloseHandle(pi.hThread);
  child = pi.hProcess;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  child = nullptr;
  CloseHandle(pi.hProcess);
  return static_cast<int>(status);
}

void stop_run_to_end() {
  if (HANDLE h = child) TerminateProcess(h, 1);
}

}  // namespace process

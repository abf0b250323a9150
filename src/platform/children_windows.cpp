// children.h on Windows: CreateProcessW of this program's own file, with
// anonymous pipes as its standard input and standard error.
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "children.h"
#include "system.h"
#include "wide_windows.h"

namespace platform {
namespace {

struct Child {
  HANDLE process = nullptr;
  HANDLE to = nullptr, from = nullptr;  // our ends of its two pipes
  std::string pending;                  // read past the last line handed out
};
Child children[MAX_CHILDREN];

void close_handle(HANDLE& h) {
  if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = nullptr;
}

// One argument as the C runtime splits a command line (the workers' are plain words).
std::wstring argument(const std::wstring& a) {
  return a.find_first_of(L" \t") == std::wstring::npos ? a : L"\"" + a + L"\"";
}

// A pipe whose child end is inherited; ours is not.
bool make_pipe(HANDLE& read, HANDLE& write, bool child_reads) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  if (!CreatePipe(&read, &write, &sa, 1 << 16)) return false;
  SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

}  // namespace

int start_child(const std::vector<std::string>& args, std::string& why) {
  int slot = 0;
  while (slot < MAX_CHILDREN && children[slot].process) slot++;
  std::wstring self(32768, L'\0');  // not on the stack, which may be small
  DWORD len = GetModuleFileNameW(nullptr, self.data(), 32768);
  HANDLE in_r = nullptr, in_w = nullptr, err_r = nullptr, err_w = nullptr;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                            OPEN_EXISTING, 0, nullptr);
  bool ok = slot < MAX_CHILDREN && len > 0 && len < 32768 && make_pipe(in_r, in_w, true) &&
            make_pipe(err_r, err_w, false);
  self.resize(len < 32768 ? len : 0);
  std::wstring command = argument(self);
  for (const std::string& a : args) command += L" " + argument(wide(a));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_r;
  si.hStdOutput = null;
  si.hStdError = err_w;
  PROCESS_INFORMATION pi = {};
  ok = ok && CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &si, &pi);
  why = slot == MAX_CHILDREN ? "too many at once" : system_reason(GetLastError());
  close_handle(in_r);
  close_handle(err_w);
  close_handle(null);
  if (!ok) {
    close_handle(in_w);
    close_handle(err_r);
    return -1;
  }
  CloseHandle(pi.hThread);
  children[slot] = {pi.hProcess, in_w, err_r, ""};
  return slot;
}

bool send_child(int child, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    DWORD n = 0;
    if (!WriteFile(children[child].to, text.data() + done, static_cast<DWORD>(text.size() - done),
                   &n, nullptr))
      return false;
    done += n;
  }
  return true;
}

bool read_child(int child, std::string& line) {
  Child& c = children[child];
  for (std::size_t end; (end = c.pending.find('\n')) == std::string::npos;) {
    char buffer[4096];
    DWORD n = 0;
    if (!c.from || !ReadFile(c.from, buffer, sizeof buffer, &n, nullptr) || n == 0) return false;
    c.pending.append(buffer, n);
  }
  std::size_t end = c.pending.find('\n');
  line = c.pending.substr(0, end);
  c.pending.erase(0, end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void stop_children() {
  for (Child& c : children)
    if (c.process) TerminateProcess(c.process, 1);
  for (Child& c : children)
    if (c.process) WaitForSingleObject(c.process, INFINITE);
}

bool detach_stdout() {
  std::fflush(stdout);
  std::FILE* null = open("NUL", "wb");
  if (!null) return false;
  int fd = _dup(_fileno(null));
  std::fclose(null);
  return fd >= 0 && attach_stdout(fd);
}

}  // namespace platform

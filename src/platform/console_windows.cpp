// Windows' side of the console's width and colours and the environment in
// UTF-16 (system.h).
#include <windows.h>

#include <io.h>

#include <cstdlib>

#include "system.h"
#include "wide_windows.h"

namespace platform {

int console_columns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (!GetConsoleScreenBufferInfo(h, &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

bool console_colours(std::FILE* stream) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (!GetConsoleMode(h, &mode)) return false;
  return SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool variable(const char* name, std::string& value) {
  const wchar_t* v = _wgetenv(wide(name).c_str());
  if (v) value = narrow(v);
  return v != nullptr;
}

}  // namespace platform

#pragma once
#include <cstdio>

// crt::printf is the C runtime's own printf. With MinGW-w64, libstdc++ turns
// printf into MinGW-w64's replacement, which sends every character through the
// runtime's locked fputc; the runtime's printf (msvcrt.dll) writes the same
// bytes a whole conversion at a time. Elsewhere it is std::printf itself.
namespace crt {
#ifdef __MINGW32__
extern "C" int __cdecl printf(const char* format, ...) __attribute__((format(ms_printf, 1, 2)));
#else
using std::printf;
#endif
}  // namespace crt

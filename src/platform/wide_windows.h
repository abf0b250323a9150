#pragma once
// UTF-8 and UTF-16 text, and the system's error texts, for the Windows side of
// the seam (windows.cpp).
#include <string>

namespace platform {

std::wstring wide(const std::string& text);
std::string narrow(const wchar_t* text);
// The system's text for an error code (GetLastError()), without its line end.
std::string system_reason(unsigned long code);

}  // namespace platform

#pragma once
// UTF-8 and UTF-16 text, for the Windows side of the seam (windows.cpp).
#include <string>

namespace platform {

std::wstring wide(const std::string& text);
std::string narrow(const wchar_t* text);

}  // namespace platform

// A program built as MinGW-w64 links by default, so that it needs the DLLs of
// its C++ runtime (libstdc++-6.dll): kthrun must say that it cannot start where
// they are not found.
#include <iostream>

int main() { std::cout << 0 << std::endl; }

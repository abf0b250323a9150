// Finding the program that kthrun is to run: the working folder, then the
// PATH, with or without .exe.
#include <windows.h>

#include <string>

#include "process.h"
#include "wide_windows.h"

namespace process {
namespace {

bool is_file(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string locate(const std::string& word, std::string& why) {
  std::wstring w = platform::wide(word);
  bool folder = w.find_first_of(L"/\\:") != std::wstring::npos;
  for (const std::wstring& name : {w, w + L".exe"})
    if (is_file(folder ? name : L".\\" + name))
      return platform::narrow((folder ? name : L".\\" + name).c_str());
  if (folder) {
    why = platform::system_reason(ERROR_FILE_NOT_FOUND);
    return "";
  }
  wchar_t found[MAX_PATH * 4];
  DWORD n = SearchPathW(nullptr, w.c_str(), L".exe", MAX_PATH * 4, found, nullptr);
  if (n > 0 && n < MAX_PATH * 4) return platform::narrow(found);
  why = "not in the working folder nor on the PATH";
  return "";
}

}  // namespace process

namespace process {

bool split(const std::string& command, std::vector<std::string>& words, std::string& why) {
  return split_windows(command, words, why);
}

std::string quoted(const std::string& word) { return quoted_windows(word); }

std::string startable(const std::string& path) {
  DWORD a = GetFileAttributesW(platform::wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? "is a folder" : "";
}

bool prepare(std::string&) { return true; }

std::vector<std::string> shortfalls(const Limits&) { return {}; }

}  // namespace process

// The system operations of system.h on Windows, through its own interfaces
// and the C runtime's wide-character calls.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <tlhelp32.h>
#include <wchar.h>

#include <cerrno>
#include <system_error>

#include "system.h"
#include "wide_windows.h"

namespace fs = std::filesystem;

namespace platform {

std::wstring wide(const std::string& text) {
  std::wstring w(text.size(), L'\0');
  w.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w.data(),
                               static_cast<int>(w.size())));
  return w;
}

std::string narrow(const wchar_t* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string s(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), size, nullptr, nullptr);
  return s;
}

std::string system_reason(unsigned long code) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w = text ? text : L"error " + std::to_wstring(code);
  LocalFree(text);
  while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.')) w.pop_back();
  return narrow(w.c_str());
}

const char* const LINE_END = "\r\n";

bool is_system_help_word(const std::string& word) {
  return word == "/?" || word == "/h" || word == "-?";
}

std::string native(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

static HANDLE handle_of(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool is_console(std::FILE* stream) {
  DWORD mode;  // _isatty is true of NUL too
  return GetConsoleMode(handle_of(stream), &mode) != 0;
}

void print(std::FILE* stream, std::string_view text) {
  if (!is_console(stream)) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  wchar_t line[512];  // a message's line without allocating, out of memory's too
  std::wstring longer(text.size() > 512 ? text.size() : 0, L'\0');
  wchar_t* w = text.size() > 512 ? longer.data() : line;
  int size = static_cast<int>(text.size());
  int n = size ? MultiByteToWideChar(CP_UTF8, 0, text.data(), size, w, size) : 0;
  DWORD written;
  WriteConsoleW(handle_of(stream), w, static_cast<DWORD>(n), &written, nullptr);
}

// The entry of process id in a snapshot of every process, or false.
static bool find_process(HANDLE snapshot, DWORD id, PROCESSENTRY32W& entry) {
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID == id) return true;
  return false;
}

Shell parent_shell() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return Shell::unknown;
  PROCESSENTRY32W self, parent;
  Shell shell = Shell::unknown;
  if (find_process(snapshot, GetCurrentProcessId(), self) &&
      find_process(snapshot, self.th32ParentProcessID, parent)) {
    const wchar_t* name = parent.szExeFile;
    if (_wcsicmp(name, L"cmd.exe") == 0) shell = Shell::cmd;
    if (_wcsicmp(name, L"powershell.exe") == 0 || _wcsicmp(name, L"pwsh.exe") == 0)
      shell = Shell::powershell;
  }
  CloseHandle(snapshot);
  return shell;
}

std::FILE* open(const fs::path& path, const char* mode) {
  std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
}

// msvcrt.dll ignores the x of "wx": _O_EXCL it honours.
int create_new(const fs::path& path) {
  int fd = -1;
  errno = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _SH_DENYNO, _S_IREAD | _S_IWRITE);
  return fd;
}

std::FILE* create_new_stream(const fs::path& path) {
  int fd = create_new(path);
  if (fd < 0) return nullptr;
  std::FILE* f = _fdopen(fd, "wb");
  if (!f) _close(fd);
  return f;
}

Opened open_existing(const fs::path& path, int& fd) {
  fd = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
  return fd >= 0 ? Opened::ok : Opened::failed;
}

int truncate(int fd) { return _chsize(fd, 0); }

Opened open_regular(const fs::path& path, std::FILE*& file) {
  file = nullptr;
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (!ec && !fs::is_regular_file(status)) return Opened::not_regular;
  file = _wfopen(path.c_str(), L"rb");
  return file ? Opened::ok : Opened::failed;
}

// A folder is refused here, where its name is known: Windows calls it a denied access.
bool reopen_stdin(const fs::path& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EISDIR;
    return false;
  }
  return _wfreopen(path.c_str(), L"r", stdin) != nullptr;
}

static bool identity_of_handle(HANDLE handle, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  id = {info.dwVolumeSerialNumber,
        static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  return true;
}

bool identity_of_fd(int fd, FileId& id) {
  return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), id);
}

// Opened for no access at all, which any file and folder allows.
bool identity_of(const fs::path& path, FileId& id) {
  HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  bool ok = identity_of_handle(handle, id);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return ok;
}

bool attach_stdout(int fd) {
  bool ok = _dup2(fd, 1) == 0;
  int error = errno;
  _close(fd);
  errno = error;
  return ok;
}

bool close_stdout_copy() {
  int copy = _dup(_fileno(stdout));
  return copy >= 0 && _close(copy) == 0;
}

int write_some(int fd, const char* data, unsigned n) { return _write(fd, data, n); }

int sync(int fd) { return _commit(fd); }
int close(int fd) { return _close(fd); }
int remove_file(const fs::path& path) { return _wunlink(path.c_str()); }

void remove_now(const fs::path& path, bool folder) {
  if (folder)
    _wrmdir(path.c_str());
  else
    _wremove(path.c_str());
}

static std::string last_error() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

std::string replace_file(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? "" : last_error();
}
int process_id() { return _getpid(); }
void nap(bool briefly) { Sleep(briefly ? 0 : 1); }

std::string make_folder(const fs::path& path) {
  return CreateDirectoryW(path.c_str(), nullptr) ? "" : last_error();
}

std::string sync_folder(const fs::path&) { return ""; }

std::string move(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), 0) ? "" : last_error();
}

std::string exchange(const fs::path&, const fs::path&, bool& unsupported) {
  unsupported = true;
  return "not supported";
}

bool is_link(const fs::path& dir) {
  DWORD attributes = GetFileAttributesW(dir.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool same_name(const fs::path& a, const fs::path& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace platform

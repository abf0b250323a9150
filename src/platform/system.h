#pragma once
// What the programs need from the system, one declaration per job; posix.cpp and
// windows.cpp implement it, and CMake compiles the one for the system at hand.
// Names are UTF-8 (std::filesystem::path is wide on Windows, so any name works).
// The int results are 0 on success; a failed call leaves errno set unless it
// returns its reason as a string.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Text files here end their lines with CR LF (Windows) or LF.
extern const char* const LINE_END;
// The help words of this system beyond --help and -h: /?, /h and -? on Windows.
bool is_system_help_word(const std::string& word);
// The text with each '/' as '\\' on Windows, as is elsewhere.
std::string native(std::string text);

// Whether the stream is a terminal; on Windows a console (NUL is none).
bool is_console(std::FILE* stream);
// The columns of the terminal or console that stream writes to; 0 when none
// (console_*.cpp, as the two below).
int console_columns(std::FILE* stream);
// Whether the terminal or console that stream writes to shows ANSI colours
// (switched on where the console needs that); false without one.
bool console_colours(std::FILE* stream);
// An environment variable's value in UTF-8; false when it is not set.
bool variable(const char* name, std::string& value);
// Writes UTF-8 text: as wide characters to a Windows console, as bytes elsewhere;
// up to 512 bytes without allocating.
void print(std::FILE* stream, std::string_view text);

enum class Shell { unknown, cmd, powershell, posix };
// The shell that started the program, as far as it can be known: on Windows
// the parent process's image name; elsewhere a POSIX shell is taken for granted.
Shell parent_shell();

// fopen by a wide name on Windows.
std::FILE* open(const std::filesystem::path& path, const char* mode);
// Creates the file for writing in binary mode, not inherited by child processes,
// failing when the name exists, whatever it is (EEXIST); the descriptor, or -1.
int create_new(const std::filesystem::path& path);
// The same as a stream; null when it fails.
std::FILE* create_new_stream(const std::filesystem::path& path);

enum class Opened { ok, failed, not_regular };
// Opens an existing name for writing in binary mode, without creating it: a
// FIFO cannot block the open, and what is not a regular file (links followed)
// is refused before anything happens to it. Nothing is written: truncate()
// empties the file.
Opened open_existing(const std::filesystem::path& path, int& fd);
// Empties the regular file open on fd (from open_existing).
int truncate(int fd);
// Opens a file for reading in binary mode, refusing what is not a regular file
// (a FIFO cannot block the open; a failed look is the open's to report).
Opened open_regular(const std::filesystem::path& path, std::FILE*& file);
// Opens the file as standard input (text mode), refusing a folder (EISDIR).
bool reopen_stdin(const std::filesystem::path& path);

// A file's identity: its device and inode number, on Windows its volume's
// serial number and its file index. Every name of a file (links, hard links,
// /proc/self/fd) and every descriptor open on it share it.
struct FileId {
  std::uint64_t volume = 0, index = 0;
  bool operator<(const FileId& o) const {
    return volume != o.volume ? volume < o.volume : index < o.index;
  }
};
// The identity of the regular file open on fd; false for anything else (a
// device, a pipe, a folder) and when it cannot be learned.
bool identity_of_fd(int fd, FileId& id);
// The same of the file that path reaches, links followed; false when there is
// none too.
bool identity_of(const std::filesystem::path& path, FileId& id);

// Puts fd on standard output in place of the file there, and closes fd.
bool attach_stdout(int fd);
// Closes a duplicate of standard output, so that a network file system writes
// back now and reports a deferred write error (on Windows it reports little).
bool close_stdout_copy();
// Writes all n bytes (a write of none counts as a full disk); false with errno set
// (common.cpp, through each system's write_some: one write call, its count or -1).
bool write_all(int fd, const char* data, std::size_t n);
// The C runtime's text for an errno value; "unknown error" for 0 (common.cpp). The
// one source of the system's reason in a message: no other code calls strerror.
const char* error_text(int error);
int write_some(int fd, const char* data, unsigned n);
// Puts what was written on the disk.
int sync(int fd);
int close(int fd);
int remove_file(const std::filesystem::path& path);
// Removes a file or an empty folder without allocating: safe in a signal handler.
void remove_now(const std::filesystem::path& path, bool folder);
// Renames over an existing file in one step; "" or the system's reason.
std::string replace_file(const std::filesystem::path& from, const std::filesystem::path& to);
int process_id();
// Waits about a millisecond; briefly, about 50 microseconds (on Windows a
// yield of the rest of its time slice). Safe in a signal handler.
void nap(bool briefly = false);

// The folder operations give "" on success, else the system's reason.
std::string make_folder(const std::filesystem::path& path);
// Writes a folder's entries to the disk (NTFS journals them itself).
std::string sync_folder(const std::filesystem::path& dir);
// Renames a folder to a name that does not exist.
std::string move(const std::filesystem::path& from, const std::filesystem::path& to);
// Swaps two folders in one step; `unsupported` when the file system cannot.
std::string exchange(const std::filesystem::path& a, const std::filesystem::path& b,
                     bool& unsupported);
// Whether the folder is a link to another: a symbolic link, or on Windows any
// reparse point (a junction too), which MinGW's symlink_status does not report.
bool is_link(const std::filesystem::path& dir);
// Whether two names of a path are the same; Windows ignores letter case.
bool same_name(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace platform

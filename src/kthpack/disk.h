#pragma once
// kthpack's file operations: every file and folder created exclusively, copies
// compared with what was checked.
// Each returns "" on success, else the system's reason.
#include <cstdint>
#include <filesystem>
#include <string>

namespace disk {

// A digest of bytes seen in any pieces: their count and a 64-bit mix.
struct Digest {
  std::uint64_t size = 0, mix = 0xcbf29ce484222325ULL;
  unsigned char tail[8];
  int pending = 0;
  void add(const char* data, std::size_t n);
  std::uint64_t value() const;  // of everything added so far
};

// Creates the folder, registered for removal; fails when the name exists, whatever it is.
std::string make_folder(const std::filesystem::path& path);

// Copies a checked file into a new file `to`, registered for removal, with the
// line ends made LF (CR LF under crlf). `read` is set when `from` failed rather
// than `to`; `changed` when from's bytes differ from `expected`.
struct Copy {
  std::uint64_t written = 0;
  bool read = false, changed = false, interrupted = false;
};
std::string copy(const std::filesystem::path& from, const std::filesystem::path& to, bool crlf,
                 std::uint64_t expected, Copy& result);

// When set, each copy is on the disk before copy() returns, so that a power cut
// after a swap finds the new set whole (--replace removes the old one).
extern bool durable;

}  // namespace disk

#pragma once
// A new file written through its descriptor, on Linux and Windows alike.
#include <cstddef>
#include <filesystem>

namespace platform {

// Creates the file for writing in binary mode, failing when the name exists,
// whatever it is; the descriptor, or -1 with errno set.
int create_new(const std::filesystem::path& path);
// Writes all n bytes (a write of none counts as a full disk); false with errno set.
bool write_all(int fd, const char* data, std::size_t n);
// Puts what was written on the disk; 0, or -1 with errno set.
int sync(int fd);
int close(int fd);

}  // namespace platform

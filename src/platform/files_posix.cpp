#include "files.h"

#include <fcntl.h>
#include <unistd.h>

namespace files {

std::FILE* create_new(const std::string& name) {
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) close(fd);
  return f;
}

}  // namespace files

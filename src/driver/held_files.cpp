// The files that no test name may reach, by identity (held_files.h).
#include "held_files.h"

#include <new>

HeldFiles held_files;

bool hold(HeldFiles& held, int fd, const std::string& name) {
  platform::FileId id;
  if (!platform::identity_of_fd(fd, id)) return true;
  try {
    held.emplace(id, name);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const std::string* reached(int fd, const HeldFiles& held, bool& unknown) {
  platform::FileId id;
  unknown = !platform::identity_of_fd(fd, id);
  auto it = unknown ? held.end() : held.find(id);
  return it == held.end() ? nullptr : &it->second;
}

const std::string* reached(const char* path, const HeldFiles& held) {
  platform::FileId id;
  if (!platform::identity_of(path, id)) return nullptr;
  auto it = held.find(id);
  return it == held.end() ? nullptr : &it->second;
}

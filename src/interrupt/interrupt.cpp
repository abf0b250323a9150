// The registry of the paths to remove and the message, shared by both systems'
// handlers (interrupt_posix.cpp, interrupt_windows.cpp).
#include <cerrno>
#include <new>
#include <string>

#include "../platform/system.h"
#include "interrupt.h"
#include "state.h"

namespace interrupt {
namespace shared {

std::vector<std::filesystem::path> paths;
std::vector<char> folders;
volatile std::sig_atomic_t path_count;
const char* volatile message_text = "";
volatile std::sig_atomic_t message_length;
void (*close_hook)();
void (*volatile stop_hook)();
thread_local bool worker;
std::atomic<int> open_sections;

namespace {
std::atomic<bool> stopping;
}  // namespace

void open_section() {
  open_sections++;
  if (!stopping) return;
  open_sections--;
  park();
}

void stop_workers() {
  stopping = true;
  while (open_sections > 0) platform::nap(true);  // each ends within a buffer
}

void remove_all() {
  for (int i = path_count; i-- > 0;) platform::remove_now(paths[i], folders[i]);
  path_count = 0;
}

}  // namespace shared

using namespace shared;

namespace {

std::string message;  // the line with its end, replaced only inside block()
std::atomic_flag registry = ATOMIC_FLAG_INIT;  // held while a thread changes the paths

void lock_registry() {
  while (registry.test_and_set(std::memory_order_acquire)) {
  }
}
void unlock_registry() { registry.clear(std::memory_order_release); }

}  // namespace

void enter_worker() { worker = true; }

bool add_path(const char* path, bool folder) {
  block();
  lock_registry();
  bool added = true;
  try {
    paths.push_back(std::filesystem::u8path(path));
    folders.push_back(folder);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the entry is whole before it counts
    path_count = static_cast<std::sig_atomic_t>(paths.size());
  } catch (const std::bad_alloc&) {
    added = false;
  }
  unlock_registry();
  unblock();
  return added;
}

int create_file(const std::filesystem::path& path, const char* name) {
  block();
  int fd = platform::create_new(path);
  if (fd >= 0 && !add_path(name)) {
    platform::close(fd);
    platform::remove_file(path);
    errno = ENOMEM;
    fd = -1;
  }
  unblock();
  return fd;
}

void drop_last_path() {
  block();
  lock_registry();
  if (!paths.empty()) {
    path_count = static_cast<std::sig_atomic_t>(paths.size() - 1);
    paths.pop_back();
    folders.pop_back();
  }
  unlock_registry();
  unblock();
}

void clear_paths() {
  block();
  lock_registry();
  path_count = 0;
  paths.clear();
  folders.clear();
  unlock_registry();
  unblock();
}

void remove_paths() {
  block();
  lock_registry();
  remove_all();
  paths.clear();
  folders.clear();
  unlock_registry();
  unblock();
}

// Any length: the new line is made before the block, where running out of
// memory throws, and swapped in inside it.
void set_message(const char* text) {
  std::string line = std::string(text) + platform::LINE_END;
  block();
  message.swap(line);
  message_text = message.c_str();
  message_length = static_cast<std::sig_atomic_t>(message.size());
  unblock();
}

void set_stop(void (*stop)()) { stop_hook = stop; }

}  // namespace interrupt

// A parallel batch's finished files given their own names: renamed onto a new
// name, copied into an existing file, and held as the run's own.
#include "naming.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../tool/tool.h"
#include "held_files.h"
#include "messages.h"

namespace fs = std::filesystem;

namespace {

// The line "kthgen: test N: " and the text.
std::string line(int test_no, const std::string& text) {
  return tool::message("test " + std::to_string(test_no) + ": " + text);
}

std::string held_by(int test_no, const char* name, const std::string& other) {
  return line(test_no, std::string(name) + " is another name for " + other +
                           ", which this run has open or has written");
}

// Opens the existing file of the name, checks that it is none of the run's,
// empties it and registers it; "" or the failure's line.
std::string open_existing(int test_no, const char* name, int& fd) {
  interrupt::block();
  platform::Opened how = platform::open_existing(name, fd);
  bool unknown = false;  // the open file itself checked too: the name may have changed since
  const std::string* other =
      how == platform::Opened::ok ? reached(fd, held_files, unknown) : nullptr;
  if (how == platform::Opened::ok && (other || unknown || platform::truncate(fd) != 0)) {
    int error = errno;
    platform::close(fd), fd = -1;
    errno = error;
    how = platform::Opened::failed;
  }
  bool added = how == platform::Opened::ok && interrupt::add_path(name);
  interrupt::unblock();
  if (other) return held_by(test_no, name, *other);
  if (how == platform::Opened::not_regular)
    return line(test_no, std::string(name) + " exists and is not a regular file");
  if (added && hold(held_files, fd, name)) return "";
  if (fd >= 0) platform::close(fd);  // if registered, it goes
  return line(test_no,
              "cannot create " + std::string(name) + ": " +
                  (how == platform::Opened::ok ? "out of memory" : platform::error_text(errno)));
}

// Copies a finished file into an existing one of its name.
std::string copy_into(int test_no, const fs::path& from, const char* name) {
  int fd = -1;
  if (std::string why = open_existing(test_no, name, fd); !why.empty()) return why;
  std::FILE* source = platform::open(from, "rb");
  bool ok = source != nullptr;
  static char buffer[1 << 16];  // not on the stack, which ulimit -s may make small
  for (std::size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, source)) > 0;)
    ok = platform::write_all(fd, buffer, n);
  ok = ok && !std::ferror(source);
  if (source) std::fclose(source);
  ok = platform::close(fd) == 0 && ok;
  if (!ok)
    return line(test_no, "cannot write " + std::string(name) + ": " + platform::error_text(errno));
  platform::remove_file(from);
  return "";
}

}  // namespace

std::string name_file(int test_no, const fs::path& from, const char* name) {
  if (const std::string* other = reached(name, held_files)) return held_by(test_no, name, *other);
  std::error_code ec;
  fs::file_status status = fs::symlink_status(name, ec);
  if (ec && status.type() != fs::file_type::not_found)  // what the name is cannot be learned
    return line(test_no, "cannot create " + std::string(name) + ": " + ec.message());
  if (fs::exists(status)) return copy_into(test_no, from, name);
  interrupt::block();
  bool added = interrupt::add_path(name);
  std::string why = added ? platform::move(from, name) : "out of memory";
  if (added && !why.empty()) interrupt::drop_last_path();  // a file of that name is not this run's
  interrupt::unblock();
  platform::FileId id;
  if (why.empty() && platform::identity_of(name, id)) try {
      held_files.emplace(id, name);
    } catch (const std::bad_alloc&) {
      why = "out of memory";
    }
  return why.empty() ? "" : line(test_no, "cannot create " + std::string(name) + ": " + why);
}

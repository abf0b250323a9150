// What the set's run and the stress run share besides the verdict: the program found, the
// temporary files.
#include "runner.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;

std::string find_program(const std::string& command, std::string& path,
                         std::vector<std::string>& args) {
  std::vector<std::string> words = {command};
  std::string why;
  std::error_code ec;
  if (fs::is_directory(tool::path(command), ec)) return "is a folder";
  if (!fs::exists(tool::path(command), ec) && !process::split(command, words, why)) return why;
  if (words.empty()) return "an empty program";
  path = process::locate(words[0], why);
  if (path.empty()) return why;
  if (why = process::startable(path); !why.empty()) return why;
  args.assign(words.begin() + 1, words.end());
  return "";
}

namespace {
std::vector<fs::path> made;  // the temporary folder and its files, the folder first
}

std::string make_temp_folder(std::string& why) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    why = "no temporary folder: " + ec.message();
    return "";
  }
  std::random_device seed;
  std::mt19937 draw(seed());
  for (int attempt = 0; attempt < 100; attempt++) {
    char name[32];
    std::snprintf(name, sizeof name, "kthrun-%08x", static_cast<unsigned>(draw()));
    fs::path dir = base / name;
    std::string text = tool::name(dir);
    interrupt::block();
    if (!interrupt::add_path(text.c_str(), true)) {
      interrupt::unblock();
      why = "out of memory";
      return "";
    }
    bool created = fs::create_directory(dir, ec);
    if (!created) interrupt::drop_last_path();
    interrupt::unblock();
    if (created) {
      made.push_back(dir);
      return text;
    }
    if (ec) {
      why = "cannot make a folder in " + tool::name(base) + ": " + ec.message();
      return "";
    }
  }
  why = "cannot make a folder in " + tool::name(base);
  return "";
}

bool make_temp_file(const std::string& name, std::string& why) {
  interrupt::block();
  if (!interrupt::add_path(name.c_str())) {
    interrupt::unblock();
    why = "out of memory";
    return false;
  }
  std::FILE* f = platform::open(tool::path(name), "wb");
  if (!f) interrupt::drop_last_path();
  interrupt::unblock();
  if (!f) {
    why = "cannot make " + name;
    return false;
  }
  std::fclose(f);
  made.push_back(tool::path(name));
  return true;
}

void remove_temp() {
  interrupt::block();
  std::error_code ec;
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    fs::remove_all(*it, ec);  // a build's folder whole
  made.clear();
  interrupt::clear_paths();
  interrupt::unblock();
}

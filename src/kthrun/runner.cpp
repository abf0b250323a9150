// What the set's run and the stress run share: the limits and verdict of a run, the program
// found, the temporary files.
#include "runner.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../tool/tool.h"
#include "compare.h"

namespace fs = std::filesystem;

process::Limits run_limits(double cpu, long long memory_mib, std::size_t answers_size) {
  process::Limits l;
  l.cpu = cpu;
  l.wall = 2 * cpu + 1;
  l.memory = memory_mib << 20;
  l.output = 2 * static_cast<long long>(answers_size) + (1 << 20);
  return l;
}

namespace {

// The first bytes of a file, up to limit + 1, so that a longer one shows.
std::string head(const std::string& name, long long limit) {
  std::string bytes;
  if (std::FILE* f = platform::open(tool::path(name), "rb")) {
    std::vector<char> buffer(1 << 16);  // not on the stack, which may be small
    std::size_t n;
    while (static_cast<long long>(bytes.size()) <= limit &&
           (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
      bytes.append(buffer.data(), n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

Verdict judge_run(const process::Result& r, const std::string& out_file, const std::string& answers,
                  const process::Limits& limits) {
  using End = process::Result;
  Verdict v;
  v.cpu = r.cpu, v.peak = r.peak, v.cpu_measured = r.cpu_measured, v.error_line = r.error_line;
  v.stopped =
      r.end == End::cpu_limit || r.end == End::wall || r.end == End::memory || r.end == End::output;
  std::string got;
  if (r.end == End::wall && !(r.cpu_measured && r.cpu > limits.cpu)) {  // it only waited
    v.kind = Verdict::wall, v.text = "time limit (wall clock)";
  } else if (r.end == End::cpu_limit || r.cpu > limits.cpu) {
    v.kind = Verdict::cpu_limit, v.text = "time limit (" + time_text(v) + ")";
  } else if (r.end == End::memory || r.peak > limits.memory) {
    v.kind = Verdict::memory, v.text = "memory limit (" + mib_text(r.peak) + ")";
  } else if (r.end == End::output ||  // a program that ignores SIGXFSZ stops at the cap itself
             static_cast<long long>((got = head(out_file, limits.output)).size()) >=
                 limits.output) {
    v.kind = Verdict::output, v.text = "output limit";
  } else if (r.end == End::crashed) {
    v.kind = Verdict::crashed, v.text = "crashed (" + r.cause + ")";
    v.unread = r.status != 0 && !r.read_input;  // an exit status, not a signal
    if (!r.error_line.empty()) v.text += ": " + r.error_line;
  } else if (std::string difference = first_difference(answers, got); !difference.empty()) {
    v.kind = Verdict::wrong, v.text = "wrong answer (" + difference + ")";
  } else {
    v.text = "accepted";
  }
  return v;
}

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

std::string time_text(const Verdict& v) {
  return seconds_text(v.cpu) + (v.cpu_measured ? "" : " of wall clock");
}

std::string seconds_text(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string mib_text(long long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", bytes / 1048576.0);
  return text;
}

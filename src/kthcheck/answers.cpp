#include "answers.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../reference/reference.h"
#include "../tool/tool.h"
#include "../testset/testset.h"

namespace fs = std::filesystem;
using std::string;

namespace {

// Puts the file on the disk and closes it; false with errno set.
bool finish(int fd) {
  bool synced = platform::sync(fd) == 0;
  int error = errno;
  bool closed = platform::close(fd) == 0;
  if (!synced) errno = error;
  return synced && closed;
}

// The answer file's name for an input named NAME.in, or "" for another name.
// The folder is told from the whole path, so that a name given inside
// data/secret (05.in, ../secret/05.in) is seen to lie there.
string answer_name(const string& input) {
  if (input.size() < 4 || input.compare(input.size() - 3, 3, ".in") != 0) return "";
  string stem = input.substr(0, input.size() - 3);
  std::error_code ec;
  fs::path folder = fs::absolute(tool::path(input), ec).lexically_normal().parent_path();
  string last = tool::name(folder.filename()), above = tool::name(folder.parent_path().filename());
  const Layout& kattis = layout_of(TestLayout::kattis);
  string parent = above + "/" + last;
  bool packed = parent == kattis.folder || parent == kattis.samples;
  return stem + (packed ? kattis.out_end : layout_of(TestLayout::kthgen).out_end);
}

// Writes the text to a new file; "" or the system's reason.
string write_new(const fs::path& path, const string& text) {
  errno = 0;
  string name = tool::name(path);  // made before the section, as create_file wants
  int fd = interrupt::create_file(path, name.c_str());
  if (fd < 0) return platform::error_text(errno);
  string why;
  if (!platform::write_all(fd, text.data(), text.size())) why = platform::error_text(errno);
  errno = 0;
  if (!finish(fd) && why.empty()) why = platform::error_text(errno ? errno : EIO);
  return why;
}

// One input's answer file; the status of this input.
int write_one(const string& input) {
  string output = answer_name(input);
  if (output.empty()) {
    tool::complain(input + ": expected the name of an input file, NAME.in");
    return 2;
  }
  Entry e;
  e.in_name = e.label = input;
  e.in = tool::path(input);
  Judgement j = judge(e, false);
  if (j.result != Result::passed) {
    tool::complain(j.verdict);
    return j.result == Result::unreadable ? 2 : 1;
  }
  string text;
  for (int id : reference_answers(j.script.ops)) text += std::to_string(id) + platform::LINE_END;
  string temp_name = output + ".kthcheck-" + std::to_string(platform::process_id());
  fs::path to = tool::path(output), temp = tool::path(temp_name);
  const string& shown = output;
  if (string why = write_new(temp, text); !why.empty()) {
    interrupt::remove_paths();
    tool::complain("cannot write " + temp_name + ": " + why + "; " + shown + " is as it was");
    return 2;
  }
  interrupt::block();
  string why = platform::replace_file(temp, to);
  if (why.empty())
    interrupt::clear_paths();
  else
    interrupt::remove_paths();
  interrupt::unblock();
  if (!why.empty()) {
    tool::complain("cannot rename " + temp_name + " to " + shown + ": " + why + "; " + shown +
                   " is as it was");
    return 2;
  }
  platform::print(stdout, "wrote " + shown + " (" + std::to_string(j.script.m) +
                              (j.script.m == 1 ? " answer" : " answers") + ")\n");
  return 0;
}

}  // namespace

int write_answer_files(const std::vector<string>& inputs) {
  // An interrupt held back during the rename ends the run just after it: the
  // file being written may already be the new one.
  interrupt::set_message(
      "kthcheck: interrupted; each answer file is as it was or whole, none in part");
  interrupt::install(nullptr);
  int status = 0;
  for (const string& input : inputs) {
    interrupt::wait_begins();  // between two files an interrupt may end the run
    interrupt::wait_ends(false);
    int s = write_one(input);
    if (s > status) status = s;
  }
  interrupt::settle();
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return tool::complain(string("cannot write the list of files: ") + platform::error_text(errno) +
                          "; the answer files of the passing inputs are written"),
           2;
  return status;
}

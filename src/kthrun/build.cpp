// Sources as PROGRAMs: each language's build and run commands, replaceable
// through environment variables; the builds go into a temporary folder.
#include "build.h"

#include <cstring>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../platform/compiler.h"
#include "../platform/process.h"
#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

const char* const LANGUAGES_HELP =
    "A PROGRAM that names a source file is built once, before the runs, as judges build it\n"
    "(each command replaced by the environment variable named before it):\n"
    "  .cpp .cc .cxx  KTHRUN_CPP       g++ -O2 -std=gnu++17 -static -o {program} {source}\n"
    "  .c             KTHRUN_C         gcc -O2 -std=gnu11 -static -o {program} {source} -lm\n"
    "  .py            KTHRUN_PY        python3 {source} (else py -3 {source})\n"
    "  .java          KTHRUN_JAVA      javac -d {folder} {source}\n"
    "                 KTHRUN_JAVA_RUN  java -XX:+UseSerialGC -Xss64m -cp {folder} {class}\n";

namespace {

struct Language {
  const char* extensions;  // each between blanks
  const char* build_variable;
  const char* build;  // nullptr: nothing to build
  const char* run_variable;
  const char* run;
  const char* fallback;  // the run command when run's program is not found and no variable is set
};

const Language LANGUAGES[] = {
    {" .cpp .cc .cxx ", "KTHRUN_CPP", "g++ -O2 -std=gnu++17 -static -o {program} {source}", nullptr,
     "{program}", nullptr},
    {" .c ", "KTHRUN_C", "gcc -O2 -std=gnu11 -static -o {program} {source} -lm", nullptr,
     "{program}", nullptr},
    {" .py ", nullptr, nullptr, "KTHRUN_PY", "python3 {source}", "py -3 {source}"},
    {" .java ", "KTHRUN_JAVA", "javac -d {folder} {source}", "KTHRUN_JAVA_RUN",
     "java -XX:+UseSerialGC -Xss64m -cp {folder} {class}", nullptr},
};

const Language* language_of(const string& command) {
  std::error_code ec;
  string extension = fs::path(tool::path(command)).extension().u8string();
  if (extension.empty() || !fs::is_regular_file(tool::path(command), ec)) return nullptr;
  for (const Language& l : LANGUAGES)
    if (std::strstr(l.extensions, (" " + extension + " ").c_str())) return &l;
  return nullptr;
}

// The command of a variable, or its default; its words with the placeholders filled in.
vector<string> command_of(const char* variable, const char* fallback,
                          const vector<std::pair<string, string>>& values) {
  string text = fallback;
  if (variable) platform::variable(variable, text);
  vector<string> words;
  string unclosed;
  if (!process::split(text, words, unclosed)) words.clear();  // an open quote: as if empty
  for (string& w : words)
    for (const auto& [key, value] : values)
      for (std::size_t at; (at = w.find(key)) != string::npos;) w.replace(at, key.size(), value);
  return words;
}

string joined(const vector<string>& words) {
  string text;
  for (const string& w : words) text += (text.empty() ? "" : " ") + process::quoted(w);
  return text;
}

// The first lines of the compiler's messages, indented.
string first_lines(const string& log) {
  string bytes, why, text;
  read_file(tool::path(log), bytes, why);
  for (std::size_t at = 0, lines = 0; at < bytes.size() && lines < 5; lines++) {
    std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += "\n  " + line;
    at = end + 1;
  }
  return text;
}

// Registers a name for removal on an interrupt, then runs make, which creates it (or not).
template <class Make>
bool registered(const string& name, bool folder, Make make) {
  interrupt::block();
  bool done = interrupt::add_path(name.c_str(), folder);
  if (done && !(done = make())) interrupt::drop_last_path();
  interrupt::unblock();
  return done;
}

// Runs the build command in folder; "" or why.
string compile(const Solution& p, const vector<string>& words, const string& folder,
               const string& program) {
  string why, log = platform::native(folder + "/build.log"),
              what = "cannot build " + p.command + " (" + joined(words) + "): ";
  string compiler = process::locate(words[0], why);
  if (compiler.empty()) return what + why;
  for (const string& name : {program, program + ".exe"})  // MinGW's g++ adds .exe
    if (!registered(name, false, [] { return true; })) return "out of memory";
  if (!make_temp_file(log, why)) return why;
  int status = process::run_to_end(compiler, {words.begin() + 1, words.end()}, log, why);
  if (status < 0) return what + why;
  if (status > 0) return what + "exit status " + std::to_string(status) + first_lines(log);
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(tool::path(folder), ec)) {
    string name = tool::name(e.path());  // Java's classes
    if (name != log && name != program && name != program + ".exe" &&
        !registered(name, false, [] { return true; }))
      return "out of memory";
  }
  return "";
}

// Builds the source of p into folder when its language builds, and finds what runs it; "" or why.
string prepare_source(Solution& p, const Language& l, const string& folder, bool verbose) {
  string stem = fs::path(tool::path(p.command)).stem().u8string(),
         program = platform::native(folder + "/" + stem);
  vector<std::pair<string, string>> values = {
      {"{source}", p.command}, {"{program}", program}, {"{folder}", folder}, {"{class}", stem}};
  if (l.build) {
    vector<string> words = command_of(l.build_variable, l.build, values);
    if (words.empty()) return string(l.build_variable) + " is empty or leaves a quote open";
    if (verbose) platform::print(stdout, "build " + p.command + ": " + joined(words) + "\n");
    if (string why = compile(p, words, folder, program); !why.empty()) return why;
  }
  vector<string> words = command_of(l.run_variable, l.run, values);
  string why, unused, tried;
  if (words.empty())
    return string(l.run_variable ? l.run_variable : "{program}") +
           " is empty or leaves a quote open";
  p.path = process::locate(words[0], why);
  if (p.path.empty() && l.fallback && !platform::variable(l.run_variable, unused)) {
    vector<string> other = command_of(nullptr, l.fallback, values);
    tried = ", else " + joined(other);
    if (!(p.path = process::locate(other[0], unused)).empty()) words = other;
  }
  if (p.path.empty()) return "cannot run " + p.command + " (" + joined(words) + tried + "): " + why;
  if (verbose && l.run_variable)
    platform::print(stdout, "run " + p.command + ": " + joined(words) + "\n");
  p.args.assign(words.begin() + 1, words.end());
  return "";
}

}  // namespace

bool is_source(const string& command) { return language_of(command) != nullptr; }

int build_sources(vector<Solution>& programs, bool verbose) {
  string dir, why;
  for (std::size_t i = 0; i < programs.size(); i++) {
    const Language* l = language_of(programs[i].command);
    if (!l) continue;
    if (dir.empty() && (dir = make_temp_folder(why)).empty()) break;
    string folder = platform::native(dir + "/" + std::to_string(i + 1));
    std::error_code ec;
    if (!registered(folder, true, [&] { return fs::create_directory(tool::path(folder), ec); })) {
      why = "cannot make " + folder + (ec ? ": " + ec.message() : "");
      break;
    }
    if (!(why = prepare_source(programs[i], *l, folder, verbose)).empty()) break;
  }
  if (why.empty()) return 0;
  stop_everything();
  remove_temp();
  tool::complain(why);
  return 2;
}

void stop_everything() {
  process::stop_all();
  process::stop_run_to_end();
}

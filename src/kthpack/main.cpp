// kthpack: checks a test set as kthcheck does, then writes it in a judge's layout.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "../interrupt/interrupt.h"
#include "../kthcheck/testset.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;

namespace {

const char* const USAGE =
    "usage: kthpack [--crlf] LAYOUT SOURCE DEST\n"
    "Checks the test set in the folder SOURCE as kthcheck does and, when every test\n"
    "passes and has its answer file, writes it into DEST (new or empty) as LAYOUT:\n"
    "  kattis   DEST/data/secret/NN.in and NN.ans (Kattis, DOMjudge)\n"
    "  polygon  DEST/tests/NN and NN.a (a Polygon package's tests)\n"
    "  plain    DEST/NN.in and NN.out\n"
    "NN is the test's number, zero-padded to the width of the largest. Lines end\n"
    "with LF, or with CR LF under --crlf. Tests 1 to 10 are the setter's to add.\n"
    "Exit status: 0 written, 1 a test fails (nothing is written), 2 a usage, read\n"
    "or write error (a failed write removes what this run created).\n";

struct Layout {
  const char* name;
  const char* folder;  // under DEST
  const char* in;      // the endings of the two files
  const char* out;
};

const Layout LAYOUTS[] = {
    {"kattis", "data/secret/", ".in", ".ans"},
    {"polygon", "tests/", "", ".a"},
    {"plain", "", ".in", ".out"},
};

// One file to write: its path under DEST with '/', and its bytes.
struct File {
  string name, bytes;
};

int refuse(const string& why) {
  tool::complain(why);
  return 2;
}

// A checked file with LF line ends, or CR LF ones; it has one kind throughout.
string with_line_ends(const string& bytes, bool crlf) {
  string r;
  r.reserve(bytes.size() + (crlf ? bytes.size() / 2 : 0));
  for (char c : bytes)
    if (c == '\n') r += crlf ? "\r\n" : "\n";
    else if (c != '\r') r += c;
  return r;
}

// Whether two names of a path are the same; Windows ignores letter case.
bool same_name(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
#else
  return a == b;
#endif
}

// Whether path lies in folder or is it, once both are absolute and resolved
// (a path of which nothing exists yet stays relative unless made absolute).
bool inside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  for (auto i = p.begin(), j = f.begin(); j != f.end(); ++i, ++j)
    if (j->empty()) return true;  // a trailing separator
    else if (i == p.end() || !same_name(*i, *j)) return false;
  return true;
}

// The reason for a refused DEST, or "".
string refused_dest(const fs::path& dest, const string& dest_name, const fs::path& source,
                    const string& source_name) {
  std::error_code ec;
  fs::file_status status = fs::status(dest, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return dest_name + " exists and is not a folder";
  if (fs::is_directory(status) && !fs::is_empty(dest, ec)) return dest_name + " is not empty";
  if (inside(dest, source)) return dest_name + " lies inside the set's folder " + source_name;
  return "";
}

// Each maker below registers what it creates, for a failure or an interrupt to
// remove, and on failure says "cannot write SHOWN: REASON" in failure. An
// interrupt comes only between two of them (block), so never mid-file.
bool make_folder(const fs::path& path, const string& shown, string& failure) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  interrupt::block();
  bool made = fs::create_directory(path, ec);
  if (made) interrupt::add_path(tool::name(path).c_str(), true);
  interrupt::unblock();
  if (!made) failure = "cannot write " + shown + ": " + ec.message();
  return made;
}

// DEST and the folders above it that are missing, from the top down.
bool make_dest(const fs::path& dest, string& failure) {
  fs::path prefix;
  for (const fs::path& part : dest) {
    prefix /= part;
    if (prefix.has_filename() && !make_folder(prefix, tool::name(prefix), failure)) return false;
  }
  return true;
}

bool write_file(const fs::path& path, const string& shown, const string& bytes, string& failure) {
  interrupt::block();
  errno = 0;
  std::FILE* f = tool::open(path, "wb");  // binary: Windows adds no CR
  int error = errno;
  bool ok = f != nullptr;
  if (ok) {
    interrupt::add_path(tool::name(path).c_str());
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    error = errno;
    if (std::fclose(f) != 0 && ok) ok = false, error = errno;
  }
  interrupt::unblock();
  if (!ok) failure = "cannot write " + shown + ": " + (error ? std::strerror(error) : "write error");
  return ok;
}

// Writes the files under DEST; a failure or an interrupt removes what it created.
bool write_set(const fs::path& dest, const string& dest_name, const Layout& layout,
               const std::vector<File>& files, string& failure) {
  std::error_code ec;
  interrupt::install(nullptr);
  string removed = fs::exists(dest, ec) ? "what it wrote into " + dest_name : dest_name;
  interrupt::set_message(("kthpack: interrupted; " + removed + " was removed").c_str());
  interrupt::wait_begins();  // kthpack reads no input: from here an interrupt may come in
  string shown = dest_name;
  if (shown.back() != '/' && shown.back() != '\\') shown += '/';
  bool ok = make_dest(dest, failure);
  string sub;  // "data", then "data/secret"
  for (const char* c = layout.folder; *c; sub += *c++)
    if (*c == '/' && ok) ok = make_folder(dest / tool::path(sub), shown + sub, failure);
  for (std::size_t i = 0; ok && i < files.size(); i++)
    ok = write_file(dest / tool::path(files[i].name), shown + files[i].name, files[i].bytes, failure);
  interrupt::block();  // for good: the outcome stands
  if (ok) interrupt::clear_paths();
  else interrupt::remove_paths();
  return ok;
}

// The tests of the set in the layout, or a status other than 0 after their verdicts.
int pack(const std::vector<Entry>& entries, const Layout& layout, bool crlf, std::vector<File>& files,
         std::vector<string>& lines) {
  std::size_t width = 0;
  for (const Entry& e : entries) width = std::max(width, e.number.size());
  int status = 0;
  for (const Entry& e : entries) {
    Judgement j = judge(e, true);
    if (j.result != Result::passed) {
      tool::print(stdout, e.label + ": " + j.verdict + "\n");
      if (j.result == Result::unreadable) tool::complain(j.verdict), status = 2;
      if (status == 0) status = 1;
      continue;
    }
    string nn = string(layout.folder) + string(width - e.number.size(), '0') + e.number;
    files.push_back({nn + layout.in, with_line_ends(j.in, crlf)});
    files.push_back({nn + layout.out, with_line_ends(j.out, crlf)});
    lines.push_back(e.label + " -> " + nn + layout.in + ", " + nn + layout.out);
  }
  return status;
}

}  // namespace

int tool::run(const std::vector<string>& args) {
  tool::program = "kthpack";
  interrupt::ignore_write_signals();
  if (tool::standard_option(args, USAGE)) return 0;
  bool crlf = false;
  std::vector<string> words;
  for (const string& arg : args)
    if (arg == "--crlf") crlf = true;
    else words.push_back(arg);
  if (words.size() != 3 || words[1].empty() || words[2].empty())
    return refuse("usage: kthpack [--crlf] kattis|polygon|plain SOURCE DEST");
  const Layout* layout = nullptr;
  for (const Layout& l : LAYOUTS)
    if (words[0] == l.name) layout = &l;
  if (!layout) return refuse("unknown layout \"" + words[0] + "\": expected kattis, polygon or plain");
  const string &source_name = words[1], &dest_name = words[2];
  fs::path source = tool::path(source_name), dest = tool::path(dest_name);
  std::vector<Entry> entries;
  if (string why = list_folder(source, entries); !why.empty()) return refuse(why);
  if (string why = refused_dest(dest, dest_name, source, source_name); !why.empty()) return refuse(why);

  std::vector<File> files;
  std::vector<string> lines;
  if (int status = pack(entries, *layout, crlf, files, lines)) return status;

  if (string failure; !write_set(dest, dest_name, *layout, files, failure)) return refuse(failure);
  for (const string& line : lines) tool::print(stdout, line + "\n");
  if (std::fflush(stdout) != 0) return refuse("cannot write the list of files");
  return 0;
}

// DEST: refused where it would mix with SOURCE, and its folders made.
#include "pack.h"

#include <system_error>

#include "../platform/system.h"
#include "../tool/tool.h"
#include "disk.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

namespace {

// Creates a folder, registered for removal; "" or "cannot write SHOWN: REASON".
// One that exists already is passed over.
string make_one(const fs::path& path, const string& shown) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "";
  string why = disk::make_folder(path);
  return why.empty() ? "" : "cannot write " + shown + ": " + why;
}

// The folders of rel ("data/secret/") under DEST, made as make_dest makes those above it.
string make_under(const fs::path& dest, const string& dest_name, const string& rel) {
  for (std::size_t slash = rel.find('/'); slash != string::npos; slash = rel.find('/', slash + 1)) {
    string sub = rel.substr(0, slash);
    if (string why =
            make_one(dest / tool::path(sub), with_slash(dest_name) + platform::native(sub));
        !why.empty())
      return why;
  }
  return "";
}

}  // namespace

bool inside(const fs::path& path, const fs::path& folder, string& why) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return why = "cannot read " + tool::name(path) + ": " + ec.message(), false;
  fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return why = "cannot read " + tool::name(folder) + ": " + ec.message(), false;
  bool by_name = true;
  // An empty name is a trailing separator; the loop ends before i would pass p's end.
  for (auto i = p.begin(), j = f.begin(); j != f.end() && !j->empty(); ++i, ++j)
    if (i == p.end() || !platform::same_name(*i, *j)) {
      by_name = false;
      break;
    }
  if (by_name) return true;
  for (fs::path up = p; !up.empty(); up = up.parent_path()) {
    if (fs::equivalent(up, folder, ec)) return true;
    if (up == up.parent_path()) break;
  }
  return false;
}

string outside(const string& dest_name, const string& source_name) {
  fs::path d = tool::path(dest_name).lexically_normal(),
           s = tool::path(source_name).lexically_normal();
  if (d.is_absolute() || s.is_absolute()) return "";
  fs::path r = d.lexically_relative(s);
  if (r.empty() || *r.begin() == ".." || r == ".") return "";
  return ((s / "..").lexically_normal() / r).lexically_normal().generic_u8string();
}

string refused_dest(const fs::path& dest, const Options& o) {
  std::error_code ec;
  const string& name = o.dest_name;
  fs::file_status link = fs::symlink_status(dest, ec);
  if (ec && link.type() != fs::file_type::not_found)
    return "cannot read " + name + ": " + ec.message();
  fs::file_status status = fs::status(dest, ec);
  if (fs::is_symlink(link) && !fs::exists(status))
    return name + " is a symbolic link that leads nowhere";
  if (fs::exists(status) && !fs::is_directory(status)) return name + " exists and is not a folder";
  string failed;
  if (!inside(dest, tool::path(o.source_name), failed)) return failed;
  string why = name + " lies inside the set's folder " + o.source_name;
  string there = outside(name, o.source_name);
  return there.empty() ? why : why + "; give a DEST outside it, such as " + there;
}

string refused_source(const vector<Target>& targets, const Options& o) {
  fs::path source = tool::path(o.source_name);
  string failed;
  for (const Target& t : targets) {
    if (!o.samples_given && t.rel == "data/sample/") continue;
    if (inside(source, t.dir, failed))
      return "the set's folder " + o.source_name + " lies inside " + t.shown + ", which this run " +
             (o.replace ? "replaces" : "writes into") +
             "; give a SOURCE outside it, or another DEST";
    if (!failed.empty()) return failed;
    if (inside(t.dir, source, failed))
      return t.shown + " lies inside the set's folder " + o.source_name;
    if (!failed.empty()) return failed;
  }
  return "";
}

string make_dest(const fs::path& dest) {
  fs::path prefix;
  std::error_code ec;
  for (const fs::path& part : dest) {
    prefix /= part;
    if (!prefix.has_filename()) continue;
    string why = make_one(prefix, tool::name(prefix));
    if (why.empty()) continue;
    if (fs::exists(prefix, ec) && !fs::is_directory(prefix, ec))
      return tool::name(prefix) + " exists and is not a folder";
    if (!fs::is_directory(prefix, ec)) return why;
  }
  return "";
}

string make_targets(const fs::path& dest, const string& dest_name, const vector<Target>& targets) {
  for (const Target& t : targets) {
    string parent = t.rel.empty() ? "" : t.rel.substr(0, t.rel.rfind('/', t.rel.size() - 2) + 1);
    if (string why = make_under(dest, dest_name, t.via_side ? parent : t.rel); !why.empty())
      return why;
    if (!t.via_side) continue;
    string why = disk::make_folder(t.side);  // exclusively: never a folder that another run left
    if (!why.empty()) return "cannot write " + t.side_shown + ": " + why;
  }
  return "";
}

}  // namespace pack

// Several SOURCE folders into one DEST: their tests in the order given, each
// named with its folder and numbered from 1 across them; the lock and the
// refusals for each; the tests whose inputs are the same across them.
#include "pack.h"

#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

string list_sources(const Options& o, vector<Entry>& entries) {
  if (o.sources.size() == 1) {
    string why = list_folder(tool::path(o.source_name), entries);
    if (why.empty()) renumber(entries);
    return why;
  }
  for (const string& source : o.sources) {
    vector<Entry> part;
    if (string why = list_folder(tool::path(source), part); !why.empty()) return why;
    string from = source == "." ? "" : with_slash(source);
    for (Entry& e : part) {
      e.label = from + e.label;
      if (!e.in_name.empty()) e.in_name = from + e.in_name;
      if (!e.out_name.empty()) e.out_name = from + e.out_name;
    }
    entries.insert(entries.end(), part.begin(), part.end());
  }
  std::size_t n = 0;
  for (Entry& e : entries)
    if (!e.number.empty()) e.number = std::to_string(++n);
  return "";
}

string sources_shown(const Options& o) {
  string shown;
  for (const string& s : o.sources) shown += (shown.empty() ? "" : ", ") + s;
  return shown;
}

string refused_sources(const Options& o, const fs::path& dest) {
  for (const string& source : o.sources) {
    Options one = o;
    one.source_name = source;
    if (string why = writer_in(source, false); !why.empty()) return why;
    if (string why = refused_dest(dest, one); !why.empty()) return why;
    if (string why = refused_source(layout_targets(dest, one), one); !why.empty()) return why;
  }
  return "";
}

void note_duplicate(const Options& o, std::uint64_t input, const string& label, Plan& plan) {
  if (o.sources.size() < 2) return;
  auto [at, added] = plan.inputs.emplace(input, label);
  if (!added) plan.duplicates.push_back("duplicate: " + label + " is the same as " + at->second);
}

}  // namespace pack

// A DEST that does not exist is built whole under a name beside it
// (DEST.kthpack-new), locked there, and renamed to DEST only once it is on the
// disk: a kill at any moment leaves no DEST or the whole one.
#include <system_error>

#include "../lock/lock.h"
#include "../platform/system.h"
#include "../tool/tool.h"
#include "disk.h"
#include "pack.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

namespace {

// How long a folder that another run has just made may stay unlocked: the
// moment between its creation and its lock, under any load.
constexpr int LOCK_WAIT_MS = 1000;

bool there(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Whether a run holds the folder's lock, or takes it within the wait.
bool held_by_a_run(const string& name) {
  for (int ms = 0; ms < LOCK_WAIT_MS; ms++) {
    if (folder_lock::busy(name.c_str())) return true;
    platform::nap();
  }
  return false;
}

// Takes the lock of the folder this run has just made; the probes of other
// runs (which see it unlocked for a moment) may hold it back a little.
folder_lock::State take_made(const string& name) {
  folder_lock::State state = folder_lock::take(name.c_str());
  for (int ms = 0; ms < LOCK_WAIT_MS && state == folder_lock::State::busy; ms++) {
    platform::nap();
    state = folder_lock::take(name.c_str());
  }
  return state;
}

}  // namespace

string bare_name(string name) {
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  return name;
}

int claim_new_dest(const fs::path& dest, const string& dest_name, const fs::path& build,
                   const string& build_name) {
  const string busy = "another kthgen or kthpack is writing into " + dest_name;
  if (build.has_parent_path())
    if (string why = make_dest(build.parent_path()); !why.empty()) return give_up(2, why);
  if (string why = disk::make_folder(build); !why.empty()) {
    if (!there(build)) return give_up(2, "cannot write " + build_name + ": " + why);
    if (held_by_a_run(build_name) || there(dest)) return give_up(2, busy);
    return give_up(2, cut_off_new(build_name, dest_name));
  }
  if (take_made(build_name) == folder_lock::State::busy || there(dest))
    return give_up(2, busy);  // a run that put its DEST in place meanwhile
  return 0;
}

int place_new_dest(const vector<Target>& targets, const fs::path& build, const string& build_name,
                   const fs::path& dest, const string& dest_name) {
  for (const Target& t : targets)
    for (fs::path p = t.dir;; p = p.parent_path()) {
      if (string why = platform::sync_folder(p); !why.empty())
        return give_up(2, "cannot write " + build_name + ": " + why);
      if (p == build || !p.has_parent_path()) break;
    }
  if (string why = platform::move(build, dest); !why.empty())
    return give_up(2, "cannot rename " + build_name + " to " + dest_name + ": " + why);
  fs::path parent = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
  if (string why = platform::sync_folder(parent); !why.empty())
    return refuse(
        2, "cannot write " + tool::name(parent) + ": " + why + "; the set is in " + dest_name);
  return 0;
}

}  // namespace pack

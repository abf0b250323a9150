// --replace: each new folder swapped in for the old one, undone on a failure, and the old tests
// removed.
#include "pack.h"

#include <system_error>

#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

namespace {

// Swaps one target's new folder in, the old folder's other files first.
string swap_in(Target& t) {
  string why;
  for (; t.moved < t.others.size(); t.moved++)
    if (!(why = platform::move(t.dir / tool::path(t.others[t.moved]),
                               t.side / tool::path(t.others[t.moved])))
             .empty())
      return "cannot move " + with_slash(t.shown) + t.others[t.moved] +
             " into the new set's folder: " + why;
  if (!t.existed) {
    if (!(why = platform::move(t.side, t.dir)).empty())
      return "cannot rename " + t.side_shown + ": " + why;
    t.swap = Target::renamed;
    return "";
  }
  bool unsupported = false;
  if ((why = platform::exchange(t.dir, t.side, unsupported)).empty()) {
    t.swap = Target::exchanged;
    return "";
  }
  if (!unsupported) return "cannot swap " + t.side_shown + " for " + t.shown + ": " + why;
  if (!(why = platform::move(t.dir, t.aside)).empty())
    return "cannot rename " + t.shown + ": " + why;
  t.swap = Target::two_renames;
  if (!(why = platform::move(t.side, t.dir)).empty())
    return "cannot rename " + t.side_shown + ": " + why;
  return "";
}

// Undoes what swap_in did; false when a step cannot be undone.
bool swap_back(Target& t) {
  bool ok = true;
  bool unsupported;
  if (t.swap == Target::renamed) ok = platform::move(t.dir, t.side).empty();
  if (t.swap == Target::exchanged) ok = platform::exchange(t.dir, t.side, unsupported).empty();
  if (t.swap == Target::two_renames) {
    if (!fs::exists(t.side)) ok = platform::move(t.dir, t.side).empty();
    ok = ok && platform::move(t.aside, t.dir).empty();
  }
  t.swap = Target::none;
  while (ok && t.moved > 0) {
    t.moved--;
    ok = platform::move(t.side / tool::path(t.others[t.moved]),
                        t.dir / tool::path(t.others[t.moved]))
             .empty();
  }
  return ok;
}

}  // namespace

int swap_all(vector<Target>& targets, const string& dest_name) {
  string kept;  // what a failure leaves, when there was an old set
  for (const Target& t : targets)
    if (t.via_side && t.existed) kept = "; the old set is in place";
  for (const Target& t : targets)
    if (string why = t.via_side ? platform::sync_folder(t.side) : ""; !why.empty())
      return give_up(2, "cannot write " + t.side_shown + ": " + why + kept);
  for (std::size_t i = 0; i < targets.size(); i++) {
    string why = targets[i].via_side ? swap_in(targets[i]) : "";
    if (why.empty()) continue;
    bool undone = true;
    for (std::size_t k = i + 1; k-- > 0;) undone = swap_back(targets[k]) && undone;
    if (!undone) return refuse(2, why + "; undoing the swap failed too: see " + dest_name);
    return give_up(2, why + kept);
  }
  return 0;
}

string remove_old(const Target& t, vector<string>& lines) {
  bool exchanged = t.swap == Target::exchanged;
  const fs::path& old = exchanged ? t.side : t.aside;
  const string& shown = exchanged ? t.side_shown : t.aside_shown;
  std::error_code ec;
  for (const string& n : t.old_tests) {
    if (fs::remove(old / tool::path(n), ec))
      lines.push_back("removed the old " + t.rel + n);
    else if (ec)
      return "cannot remove the old " + with_slash(t.shown) + n + " from " + shown + ": " +
             ec.message();
  }
  if (!fs::remove(old, ec))
    return "cannot remove " + shown + ": " + (ec ? ec.message() : "it is gone");
  return "";
}

}  // namespace pack

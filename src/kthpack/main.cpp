// kthpack: checks a test set as kthcheck does, then writes it in a judge's layout.
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../lock/lock.h"
#include "../platform/system.h"
#include "../tool/options.h"
#include "../tool/tool.h"
#include "disk.h"
#include "pack.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

int refuse(int status, const string& why) {
  tool::complain(why);
  return status;
}

int give_up(int status, const string& why) {
  interrupt::block();  // for good: the outcome stands
  interrupt::remove_paths();
  if (!why.empty()) tool::complain(why);
  return status;
}

}  // namespace pack

namespace {

using namespace pack;

// Prints the lines; the errno of a failed write, else 0.
int print_all(const vector<string>& lines) {
  int err = 0;
  for (const string& line : lines) {
    platform::print(stdout, line + "\n");
    if (std::ferror(stdout) && !err) err = errno ? errno : EIO;
  }
  errno = 0;
  if (std::fflush(stdout) != 0 && !err) err = errno ? errno : EIO;
  return err;
}

// One run's state, step by step.
struct Run {
  Options o;
  fs::path source, dest;
  vector<Entry> entries;
  vector<char> sample;  // by the index of a numbered test
  bool dest_existed = false;
  fs::path build;  // the folder written into: DEST, or for a new DEST DEST.kthpack-new
  string build_name;
  vector<Target> targets;
  string kept;  // the tests of data/sample that --replace without --samples leaves there
  Plan plan;
  string summary;
  fs::directory_iterator listing;  // DEST's, read once it is locked; open until the run ends
};

// The command line and the set, and every refusal that needs nothing made; 0 or the status.
int read_set(const vector<string>& args, Run& r) {
  Options& o = r.o;
  if (string why = parse(args, o); !why.empty()) return refuse(2, why);
  r.source = tool::path(o.source_name), r.dest = tool::path(o.dest_name);
  if (string why = list_sources(o, r.entries); !why.empty()) return refuse(2, why);
  r.sample.assign(r.entries.size(), 0);
  if (o.samples_given)
    if (string why = pick_samples(o.samples, r.entries, sources_shown(o), r.sample); !why.empty())
      return refuse(2, why);
  if (string why = refused_sources(o, r.dest); !why.empty()) return refuse(2, why);
  return 0;
}

// An existing DEST's lock taken whole; 0, or the status once refused.
int lock_dest(const string& name) {
  folder_lock::State lock = folder_lock::take(name.c_str());
  if (lock == folder_lock::State::busy)
    return refuse(2, "another kthgen or kthpack is writing into " + name);
  if (lock == folder_lock::State::reading)
    return refuse(2, "a kthrun is reading " + name + ": pack into it once that kthrun ends");
  return 0;
}

// DEST locked, or for a missing one its new folder made beside it (registered,
// so that a failing set leaves nothing) and locked; then the target folders
// listed, each new one inside an existing DEST written via its side; 0 or the status.
int open_dest(Run& r) {
  Options o = r.o;
  std::error_code ec;
  r.dest_existed = fs::exists(r.dest, ec);
  r.build = r.dest, r.build_name = o.dest_name;
  if (!r.dest_existed) {
    r.build_name = bare_name(o.dest_name) + ".kthpack-new", r.build = tool::path(r.build_name);
    if (int status = claim_new_dest(r.dest, o.dest_name, r.build, r.build_name)) return status;
    o.dest_name = r.build_name;  // the targets inside it, named as they are written
  } else if (int status = lock_dest(o.dest_name)) {
    return status;
  }
  r.listing = fs::directory_iterator(r.build, ec);
  if (ec) return give_up(2, "cannot read folder " + r.build_name + ": " + ec.message());
  r.targets = layout_targets(r.build, o);
  for (const Target& t : r.targets)  // a kthrun may read data/secret itself
    if (!t.rel.empty() &&
        folder_lock::take(tool::name(t.dir).c_str()) == folder_lock::State::reading)
      return refuse(2, "a kthrun is reading " + t.shown + ": pack into it once that kthrun ends");
  for (Target& t : r.targets)
    if (string why = leftover(t); !why.empty() && *layout_of(o.kind).folder) return give_up(2, why);
  if (!o.samples_given && *layout_of(o.kind).samples) {  // its sample folder only with --samples
    if (o.replace) r.kept = kept_samples(r.targets.back());
    r.targets.pop_back();
  }
  for (Target& t : r.targets) {
    if (string why = list_target(t, o.kind, o.replace); !why.empty()) return give_up(2, why);
    t.via_side = r.dest_existed && (o.replace || !t.existed);
  }
  return 0;
}

// Checks the set, then copies it into the targets; 0 or the status.
int write_set(Run& r) {
  const Options& o = r.o;
  if (int status = plan_set(r.entries, r.sample, o, r.targets, r.plan)) return give_up(status, "");
  std::fflush(stdout);
  string removed = r.dest_existed ? "what it wrote into " + o.dest_name : o.dest_name;
  interrupt::set_message(("kthpack: interrupted; " + removed + " was removed").c_str());
  if (string why = make_targets(r.build, r.build_name, r.targets); !why.empty())
    return give_up(2, why);
  disk::durable = !r.dest_existed;  // each new folder's files are on the disk before it is named
  for (const Target& t : r.targets) disk::durable = disk::durable || t.via_side;
  return copy_set(r.plan, o, r.targets, r.summary);
}

// The swap, the old tests' removal and the list of files; the exit status.
int finish(Run& r) {
  const Options& o = r.o;
  interrupt::block();  // for good: no interrupt splits the swap, and from here the outcome stands
  if (!r.dest_existed) r.listing = fs::directory_iterator();  // Windows renames no open folder
  if (int status = r.dest_existed ? swap_all(r.targets, o.dest_name)
                                  : place_new_dest(r.targets, r.build, r.build_name,
                                                   tool::path(bare_name(o.dest_name)), o.dest_name))
    return status;
  interrupt::clear_paths();
  string removal;
  for (Target& t : r.targets)
    if (removal.empty() && t.swap != Target::none && t.swap != Target::renamed)
      removal = remove_old(t, r.plan.lines);
  r.plan.lines.insert(r.plan.lines.end(), r.plan.duplicates.begin(), r.plan.duplicates.end());
  r.plan.lines.push_back(r.summary);
  int err = print_all(r.plan.lines);
  if (!r.kept.empty()) {
    bool one = r.kept.find(',') == string::npos;
    tool::complain("note: " + with_slash(o.dest_name) + platform::native("data/sample") +
                   " keeps its old " + (one ? "test " : "tests ") + r.kept +
                   " beside the new set; --samples LIST replaces " + (one ? "it" : "them"));
  }
  if (!removal.empty()) return refuse(2, removal + "; the new set is in place");
  if (err)
    return refuse(2, string("cannot write the list of files: ") + platform::error_text(err) +
                         "; the set is complete in " + o.dest_name);
  return 0;
}

}  // namespace

int tool::run(const vector<string>& args) {
  tool::program = "kthpack";
  interrupt::ignore_write_signals();  // a closed pipe or a size limit: a failed write with its
                                      // reason
  interrupt::set_message("kthpack: interrupted; nothing was written");
  interrupt::install(nullptr);
  interrupt::wait_begins();  // kthpack reads no input: from here an interrupt may come in
  if (int status = tool::standard_option(args, tool::with_help_words(platform::native(USAGE)));
      status >= 0)
    return status;
  Run r;
  if (int status = read_set(args, r)) return status;
  if (int status = open_dest(r)) return status;
  if (int status = write_set(r)) return status;
  return finish(r);
}

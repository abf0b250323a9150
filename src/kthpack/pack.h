#pragma once
// kthpack's parts, one job a file: options.cpp (the command line and the
// --samples grammar), layouts.cpp (a layout's targets under DEST, and what a
// target folder holds), destination.cpp (DEST and SOURCE kept apart, the
// folders made), plan.cpp (the checks and the copies), replace.cpp (the
// --replace swap), new_dest.cpp (a new DEST built beside it), main.cpp (the
// run's steps).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../testset/set_check.h"

namespace pack {

struct Options {
  bool crlf = false, replace = false, samples_given = false;
  int jobs = 0;         // 0: one thread per core
  std::string samples;  // LIST
  TestLayout kind = TestLayout::kattis;
  std::string source_name, dest_name;  // source_name: the first of sources
  std::vector<std::string> sources;
};

// A folder that the set is written into, as the user sees it: DEST/data/secret.
struct Target {
  std::string rel;  // under DEST: "data/secret/", "tests/", ""
  std::filesystem::path dir, side,
      aside;  // the folder; the new set's folder beside it; the old one's, moved aside
  std::string shown, side_shown, aside_shown;  // as messages name them
  bool existed = false;
  bool via_side = false;  // written into side and then swapped in or renamed into place
  std::vector<std::string> old_tests,
      others;  // names in dir: test files of the layout, and the rest
  enum { none, renamed, exchanged, two_renames } swap = none;
  std::size_t moved = 0;  // of others, moved into side
};

// One file to write, with the digest of the bytes that were checked.
struct Planned {
  std::filesystem::path from;
  std::string from_shown;
  std::size_t target;
  std::string name;  // under the target folder
  std::uint64_t digest;
  bool answers;
};

// The files and success lines of a checked set; the verdicts of the tests
// that fail, and a status other than 0 when any does.
struct Plan {
  std::vector<Planned> files;
  std::vector<std::string> lines;
  std::size_t tests = 0;
  std::map<std::uint64_t, std::string> inputs;  // with several sources: each input's first test
  std::vector<std::string> duplicates;          // their "duplicate:" lines
};

// options.cpp
extern const char* const USAGE;
// Parses the options and the words (LAYOUT, SOURCE..., DEST); "" or a usage error.
std::string parse(const std::vector<std::string>& args, Options& o);
// Marks the tests that LIST names in `sample`; "" or why LIST is refused.
std::string pick_samples(const std::string& list, const std::vector<Entry>& entries,
                         const std::string& source_name, std::vector<char>& sample);
// Whether s[from, to) is one or more decimal digits.
bool all_digits(const std::string& s, std::size_t from, std::size_t to);

// layouts.cpp
// Where two tests of the set have one number (a Kattis package's data/sample/01
// beside data/secret/01), every test is numbered anew from 1 in the set's
// order, the samples first. True when it renumbered.
bool renumber(std::vector<Entry>& entries);
// The folders that the layout writes into, under DEST.
std::vector<Target> layout_targets(const std::filesystem::path& dest, const Options& o);
// Lists a target folder that exists; "" or why the run is refused.
std::string list_target(Target& t, TestLayout kind, bool replace);
// The tests in a data/sample that this run leaves as it is ("01, 02"), or "".
std::string kept_samples(Target t);
// A folder that a run cut off left beside a target, or "". Cut off between
// its two renames, a --replace run left the target missing and both sets whole.
std::string leftover(const Target& t);
// What a run cut off before it gave a new folder its name left beside it.
std::string cut_off_new(const std::string& side_shown, const std::string& shown);

// destination.cpp
// Whether path lies in folder or is it: by their resolved names, and by the
// identity of each existing folder above path (a bind mount, a junction).
// False with why set ("cannot read NAME: REASON") when either cannot be resolved.
bool inside(const std::filesystem::path& path, const std::filesystem::path& folder,
            std::string& why);
// The same folder reached from SOURCE's parent, when DEST names it from inside SOURCE.
std::string outside(const std::string& dest_name, const std::string& source_name);
// The reason for a refused DEST, or "".
std::string refused_dest(const std::filesystem::path& dest, const Options& o);
// The reason for a SOURCE inside a folder that the run writes or replaces, or
// such a folder inside SOURCE (a link under DEST that leads into it), or "".
std::string refused_source(const std::vector<Target>& targets, const Options& o);
// The folders of path that are missing, from the top down (those above a new
// DEST). One that another run has made meanwhile is used as it is.
std::string make_dest(const std::filesystem::path& dest);
// Makes the folders to write into under dest (shown as dest_name): each
// target, or for one written via its side that new folder beside it.
std::string make_targets(const std::filesystem::path& dest, const std::string& dest_name,
                         const std::vector<Target>& targets);

// plan.cpp
// Checks every test into the plan; a status other than 0 when any fails.
int plan_set(const std::vector<Entry>& entries, const std::vector<char>& sample, const Options& o,
             const std::vector<Target>& targets, Plan& plan);
// Copies the planned files; the status of a failure (after its message), else 0.
int copy_set(const Plan& plan, const Options& o, const std::vector<Target>& targets,
             std::string& summary);

// new_dest.cpp
// The name without the separators at its end ("pk/" -> "pk"): DEST as a new
// DEST's own name, and with ".kthpack-new" the name it is built under.
std::string bare_name(std::string name);
// Claims the folder `build` (shown as build_name) beside a DEST that does not
// exist: the folders above it made, it created exclusively and locked; 0 or
// the status once reported. One that another run holds gives the lock's
// message, one that none holds is named as a leftover.
int claim_new_dest(const std::filesystem::path& dest, const std::string& dest_name,
                   const std::filesystem::path& build, const std::string& build_name);
// Gives the whole new DEST its name: the targets' folders and those above
// them synced, build renamed to dest, and dest's entry synced; 0 or the status.
int place_new_dest(const std::vector<Target>& targets, const std::filesystem::path& build,
                   const std::string& build_name, const std::filesystem::path& dest,
                   const std::string& dest_name);
// sources.cpp
// Every SOURCE's tests in order; with several, each named with its folder and
// numbered from 1 across them, else as the one set numbers them. "" or why.
std::string list_sources(const Options& o, std::vector<Entry>& entries);
// The SOURCEs as messages name them: "seed1, seed2".
std::string sources_shown(const Options& o);
// For each SOURCE: its lock, and DEST and the targets kept apart from it; "" or why.
std::string refused_sources(const Options& o, const std::filesystem::path& dest);
// With several sources, a "duplicate:" line when this input was seen before.
void note_duplicate(const Options& o, std::uint64_t input, const std::string& label, Plan& plan);

// replace.cpp
// Swaps each new folder (via_side) in; on a failure undoes the swaps so far.
int swap_all(std::vector<Target>& targets, const std::string& dest_name);
// After the swap: removes the old set's test files, each listed, and its folder.
std::string remove_old(const Target& t, std::vector<std::string>& lines);

// main.cpp
// "kthpack: why" on standard error; the status.
int refuse(int status, const std::string& why);
// Ends a run that fails after it may have created something: removes that.
int give_up(int status, const std::string& why);

}  // namespace pack

#pragma once
// A test set as kthcheck and kthpack see it: the tests of a folder in test
// order with the runs of missing numbers between them, each judged in turn.
// The folder holds kthgen's set or one packed in a judge's layout.
#include <filesystem>
#include <string>
#include <vector>

#include "check.h"
#include "layout.h"

// What one verdict line is about: a test, or a run of missing test numbers.
struct Entry {
  std::string label;              // ".11", "data/secret/07"; ".12 .. .15" for missing numbers
  std::string number;             // "11", "7" for 07; "" for missing numbers or a file named alone
  std::string missing;            // for a run of missing numbers: "missing (between .11 and .16)"
  std::filesystem::path in, out;  // empty when that file is absent
  std::string in_name, out_name;  // the files as verdicts name them
};

// The tests of a folder with its gaps, in test order; "" or why there are none
// (no test of any layout, more than one layout, a folder that cannot be read).
// Numbers 1 .. 10 of kthgen's layout are hand-made tests: they run from 1, and
// their gaps and those among 11 and up are listed; packed tests are named, not
// numbered, except that a Polygon tests folder runs from 01.
std::string list_folder(const std::filesystem::path& dir, std::vector<Entry>& entries);

enum class Result { passed, failed, unreadable };

struct Judgement {
  Result result = Result::failed;
  std::string verdict;         // what follows "LABEL: " on the verdict line
  Script script;               // the input file's script, once it passed
  std::string in, out;         // the bytes that were read and checked
  std::string unread, reason;  // a file that could not be read, as the set names it, and why
};

// Reads and checks one test; with answers_needed, a test without an answer file fails.
Judgement judge(const Entry& entry, bool answers_needed);

// The whole file as bytes, or false with why: a read error with the system's
// reason, not a regular file, or larger than any valid input file.
bool read_file(const std::filesystem::path& path, std::string& bytes, std::string& reason);

#pragma once
// The check of a whole set: each test judged on a worker thread, its verdict
// taken in set order, one status for the set; and the probe of its folder's lock.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "testset.h"

// The set's status once one more test is judged: 0 while every test passes, 1
// once one fails, 2 once one cannot be read; the higher stays.
int status_after(int status, Result result);

// How a set is checked, and what its caller keeps of each test that passes.
struct SetCheck {
  bool answers_needed = false;  // a test without an answer file fails
  bool print_passed = false;    // a verdict line for every test, else only for those that fail
  std::string folder;           // the set's folder as read errors name it: "" or "seed/"
  bool as_typed = false;        // files named on the command line: no separator of the system
  int jobs = 0;                 // threads: 0 one per core, as memory allows
  // On a worker, for a test that passed: what the caller keeps of its bytes and script.
  std::function<void(std::size_t, const Judgement&)> measure;
  // In set order, for a test that passed, after its verdict line.
  std::function<void(std::size_t)> passed;
};

// Judges every test and prints the verdict lines in set order; a test that
// cannot be read is named on standard error too ("cannot read FOLDER/NAME:
// REASON"). Returns the set's status.
int check_set(const std::vector<Entry>& tests, const SetCheck& how);

// The name with a separator after it, '\\' on Windows, unless it ends with one.
std::string with_slash(std::string shown);

// "" while no kthgen or kthpack writes into the folder (named as messages name
// it), else the message. With hold, kthrun's share of the lock is taken, held
// until the process ends, so that none starts writing meanwhile.
std::string writer_in(const std::string& folder, bool hold);

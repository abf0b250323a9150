#pragma once
// The batch driver's face to the entry point: the shaped tests, the interrupts, the batch.
#include <string>
#include <vector>

#include "../generator/generator.h"

// Tests first .. last get the shape; arg is the --shape argument that named them.
struct ShapedTests {
  int first, last;
  Shape shape;
  std::string arg;
};

// Catches interrupts from here on, with the line that an interrupt before
// test 11 writes; first thing after the command line is read, since opening
// a control FILE can wait (a FIFO).
void prepare_interrupts();

// Runs the whole batch from the control stream on standard input and
// returns the exit status: 0 when every file is complete, 1 otherwise.
// With progress_line, a line on standard error says which test is being written.
// jobs: the processes that write tests (0: one per core, as memory allows).
int run_batch(const std::vector<ShapedTests>& shaped, bool progress_line, int jobs);

// A worker of another kthgen's batch (the one whose process id is parent):
// writes the tests that standard input hands it; exit status as run_batch's.
int run_worker(const std::vector<ShapedTests>& shaped, int parent);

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
int run_batch(const std::vector<ShapedTests>& shaped, bool progress_line);

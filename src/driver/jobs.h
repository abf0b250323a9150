#pragma once
// The batch's pieces that the sequential run (driver.cpp), the parallel run
// (jobs.cpp) and its workers (worker.cpp) share.
#include <string>
#include <vector>

#include "driver.h"

// The run's first steps: the seed, the folder's lock and the highest test
// number; 0, or the failure's status once reported.
int begin(const std::vector<ShapedTests>& shaped, int& last_test);
// The shape that a --shape gave the test, or null.
const Shape* shape_of(const std::vector<ShapedTests>& shaped, int test_no);
// A test's files from its counts, standard output on the input file `in`
// (created): its lines, then the answer file `out`. 0, or the failure's status
// once reported; on 0 the test's block stays open until finish_test.
int write_body(int test_no, const Shape* shape, int n, int m, const char* in, const char* out);
// The test's files are complete: an interrupt removes nothing of them. Ends
// the block that write_body left.
void finish_test(int test_no);

// The worker processes for a batch up to last_test: jobs (0: one per core),
// fewer where memory would not hold them, at most one per test, 1 at least.
int workers_for(int jobs, int last_test);
// The tests after the highest test number, written by that many workers.
int run_jobs(const std::vector<ShapedTests>& shaped, int last_test, int workers);
// The name under which a worker of the run with process id `parent` writes
// the file `name` until the run gives it its own.
std::string temporary_name(const char* name, int parent);

#pragma once

// Runs the whole batch from the control stream on standard input and
// returns the exit status: 0 when every file is complete, 1 otherwise.
int run_batch();

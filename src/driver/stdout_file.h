#pragma once
// The file on standard output: each test's files become standard output in
// turn, so that the stages write them through one buffered stream.

// Closes standard output for good (Windows removes no file that is still open);
// false when the close reports an error. Closed already, it does nothing.
bool close_stdout();
// Makes name the file on standard output; 0, or the failure's status once reported.
int open_output(int test_no, const char* name);
// True when the file on standard output is complete: the output module's
// buffer handed over, the stream flushed, and a close reported no error (the
// close inside the next dup2 would drop any error).
bool closed_cleanly();

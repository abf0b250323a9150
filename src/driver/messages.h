#pragma once
// kthgen's messages on standard error: a failure that ends the run, a note,
// the progress line, and the line that an interrupt writes.
#include <string>

#include "../tool/progress.h"

// On where standard error is a terminal that no typed input shares.
extern tool::ProgressLine progress;

// Removes the failing test's files, reports the fault and gives the exit status.
// An interrupt from here on waits, and the process ends with it pending.
// While messages are held it only adds its line to them.
int stop_run(const char* format, ...);
// With into, the notes and a failure's line are added to *into (whole lines)
// instead of written; with null, written again.
void hold_messages(std::string* into);
// Writes lines that were held, in place of a progress line.
void show_held(const std::string& lines);
// A note on standard error: something the setter must know; it changes nothing.
void note(const char* format, ...);

// Erases the progress line, so that a message starts on a clean line.
void erase_progress();
// The progress line, rewritten in place for each test that begins a second or more after the start.
void show_progress(int test_no, int last_test);
// The interrupt's message; after a carriage return it overwrites a progress line.
void set_message(const char* format, int test_no);

#pragma once
// Sources as PROGRAMs: built as judges build them, or run by their interpreter.
#include <string>
#include <vector>

#include "kthrun.h"

// The lines of --help on the languages, their commands and the variables that replace them.
extern const char* const LANGUAGES_HELP;

// Whether the command names a source file of a language that kthrun knows.
bool is_source(const std::string& command);

// Builds each program that is a source into a temporary folder (removed by
// remove_temp) and sets its path and arguments; with verbose, prints each
// command. 0, or 2 once the failure is reported.
int build_sources(std::vector<Solution>& programs, bool verbose);

// Stops the programs that run and the compiler that builds (the interrupt's stop).
void stop_everything();

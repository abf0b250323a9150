#pragma once
// A parallel batch's finished files given their own names, in test order
// (jobs.cpp), as the run one test at a time would write them.
#include <filesystem>
#include <string>

// Gives the finished file `from` the name `name` of test test_no: a new name
// by renaming, an existing file by writing into it (through a link too),
// never a file of the run's own; "" or the failure's line ("kthgen: test N: ...").
std::string name_file(int test_no, const std::filesystem::path& from, const char* name);

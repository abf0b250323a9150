#pragma once
// What process_windows.cpp builds a run from: its Job object and CPU time
// (job_windows.cpp), the tail of its standard error (tail_windows.cpp), and the
// words for how it ended (exit_windows.cpp).
#ifndef NOMINMAX
#define NOMINMAX  // std::max, not the macro
#endif
#include <windows.h>

#include <string>

#include "process.h"

namespace process {

// A Job object that caps each of its processes' committed memory well above
// the limit of memory (resident memory is judged by kthrun) and ends every
// process in it when it is closed or kthrun ends; nullptr with GetLastError().
HANDLE make_job(long long memory);
// Seconds of CPU time of every process that the job held (the process's own
// where the system keeps no account of the job).
double job_cpu(HANDLE job, HANDLE process);

// The last 4 KiB of a run's standard error, read by a thread of its own from a pipe.
struct Tail;
// A new tail and the pipe's end for the program (inherited); nullptr with GetLastError().
Tail* start_tail(HANDLE& program_end);
// Once every process of the run has ended: the last line of what it wrote;
// frees the tail.
std::string finish_tail(Tail* tail);

// How a program that ended by itself ended, from its exit code: exited with its status,
// crashed by an exception (its cause "0xC0000005 access violation"), or not loaded (a DLL or an
// entry point not found, a bad image: the cause in the system's words).
void read_exit(DWORD code, const std::string& program, Outcome& outcome);
// Why a program built by MinGW-w64 cannot start here: the DLLs of its runtime
// that it imports and that are neither beside it nor on the PATH; else "".
std::string missing_runtime(const std::string& program);

}  // namespace process

#pragma once
// The state that interrupt.cpp shares with the handler of interrupt_posix.cpp or
// interrupt_windows.cpp. Written (and grown) only inside block(), so never while
// the handler reads it.
#include <atomic>
#include <csignal>
#include <filesystem>
#include <vector>

namespace interrupt::shared {

extern std::vector<std::filesystem::path> paths;  // by their native names: any name can go
extern std::vector<char> folders;
extern volatile std::sig_atomic_t path_count;
extern const char* volatile message_text;  // the line with its end
extern volatile std::sig_atomic_t message_length;
extern void (*close_hook)();
extern void (*volatile stop_hook)();

// The block() sections of worker threads (on Linux, of every thread) are
// counted, and the handler waits until none is open (a file half made, or on
// Windows still open) before it removes the paths; from then on such a
// block() never returns. The main flow on Windows has the lock instead.
extern thread_local bool worker;
extern std::atomic<int> open_sections;

void park();  // waits for the end that the handler brings (each system's own)
// A worker's section begins, unless the handler has begun.
void open_section();
// The handler's first step: the workers' files are whole and closed.
void stop_workers();
// Removes the registered paths, last first; safe in a signal handler.
void remove_all();

}  // namespace interrupt::shared

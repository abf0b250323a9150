#pragma once

// Clean-up on an interrupt: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGXCPU on
// Linux (a signal ignored at start stays ignored; the last two leave no core
// file); Ctrl-C, Ctrl-Break and a closed console window on Windows. The
// handler removes the registered paths, last first, writes the prepared
// message on standard error and ends the program as the interrupt would
// (re-raised signal; exit status 0xC000013A on Windows).
// A second interrupt during the clean-up ends the program at once.
//
//   ignore_write_signals(keep_sigpipe)
//                          SIGPIPE and SIGXFSZ ignored, so that a write to a
//                          closed pipe or past the file size limit fails
//                          (EPIPE, EFBIG) instead of ending the program
//                          (Linux only); keep_sigpipe leaves SIGPIPE's default
//   install(close_output)  once, first thing, with the message set before it;
//                          close_output (may be null; called on Windows only)
//                          closes the file that the program writes, which
//                          Windows cannot remove while it is open
//   block() / unblock()    a section that no interrupt splits (they nest):
//                          wrap each file creation with its add_path(), and
//                          an error path (block() and never unblock: its
//                          message and exit status then stand)
//   add_path(path, folder) registers a file (or a folder, for rmdir) this run
//                          creates, just before the call that creates it (or
//                          once an existing file is truncated), by its name
//                          (UTF-8 on Windows), as many as a program makes;
//                          false if memory runs out
//   create_file(path, name) creates the file exclusively for writing
//                          (platform::create_new) and registers it by name
//                          (path in UTF-8, made by the caller before its
//                          section: nothing in a section may throw), as one
//                          section; the descriptor, or -1 with errno set
//                          (ENOMEM when it could not be registered: it is gone)
//   drop_last_path()       unregisters the last path: it was registered just
//                          before a creation that then did not happen (on a
//                          program's one thread; no worker may be running)
//   keep_going()           between two steps of a long section (a buffer of a
//                          copy): an interrupt that has come is handled now,
//                          not at the section's end. On Linux the section
//                          lets it in here (and never returns if it came); on
//                          Windows false says that the handler waits: end
//                          the section at once (close the file, unblock)
//   clear_paths()          the files are complete: nothing to remove
//   remove_paths()         removes the registered paths now (an error path)
//   set_message(text)      the line to write (without line end), copied, of
//                          any length; out of memory throws std::bad_alloc
//   enter_worker()         first thing on a worker thread: its block()
//                          sections may run beside the main flow's, and
//                          the handler waits for them to end before the
//                          clean-up; after it, a worker's block() never
//                          returns. The handler may run on any thread.
//   set_stop(stop)         stop (may be null) is called first by the handler,
//                          on both systems: it ends the programs this one
//                          runs, so that their files can go (safe in a
//                          signal handler)
//   settle()               the work is done and its files complete: ends every
//                          block, and an interrupt held back until now (on
//                          Windows, one that came while the last file was
//                          written) ends the program with the message
//   wait_begins() /        around waiting for input. On Windows the handler
//   wait_ends(failed)      runs on its own thread: install() gives the main
//                          flow a lock, which only a wait releases. Pass
//                          failed when the input ended or failed: if an
//                          interrupt caused that, wait_ends never returns.
//                          A program that reads no input calls the pair
//                          where the handler may close its output and
//                          remove its paths (between two files).
#include <filesystem>

namespace interrupt {

void ignore_write_signals(bool keep_sigpipe = false);
void install(void (*close_output)());
void block();
void unblock();
bool add_path(const char* path, bool folder = false);
int create_file(const std::filesystem::path& path, const char* name);
void drop_last_path();
bool keep_going();
void clear_paths();
void remove_paths();
void set_message(const char* text);
void enter_worker();
void set_stop(void (*stop)());
void settle();
void wait_begins();
void wait_ends(bool failed);

}  // namespace interrupt

#include "interrupt.h"

#include <atomic>
#include <csignal>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#endif

namespace interrupt {
namespace {

#ifdef _WIN32
using Name = std::wstring;  // removed by its wide name, so that any name can be
#else
using Name = std::string;
#endif
// Written (and grown) only inside block(), so never while the handler reads them.
std::vector<Name> paths;
std::vector<char> folders;
volatile std::sig_atomic_t path_count;
std::string message;  // the line with its end, replaced only inside block()
const char* volatile message_text = "";
volatile std::sig_atomic_t message_length;
void (*close_hook)();
void (*volatile stop_hook)();

// The block() sections of worker threads (on Linux, of every thread) are
// counted, and the handler waits until none is open (a file half made, or on
// Windows still open) before it removes the paths; from then on such a
// block() never returns. The main flow on Windows has the lock instead.
thread_local bool worker;
std::atomic<int> open_sections;
std::atomic<bool> stopping;
std::atomic_flag registry = ATOMIC_FLAG_INIT;  // held while a thread changes the paths

void lock_registry() {
  while (registry.test_and_set(std::memory_order_acquire)) {
  }
}
void unlock_registry() { registry.clear(std::memory_order_release); }

void park();  // waits for the end that the handler brings

// A worker's section begins, unless the handler has begun.
void open_section() {
  open_sections++;
  if (!stopping) return;
  open_sections--;
  park();
}

// The handler's first step: the workers' files are whole and closed.
void stop_workers() {
  stopping = true;
  while (open_sections > 0) {
#ifdef _WIN32
    Sleep(1);
#else
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
#endif
  }
}

// Removes the registered paths, last first; safe in a signal handler.
void remove_all() {
  for (int i = path_count; i-- > 0;) {
#ifdef _WIN32
    if (folders[i]) _wrmdir(paths[i].c_str()); else _wremove(paths[i].c_str());
#else
    if (folders[i]) rmdir(paths[i].c_str()); else unlink(paths[i].c_str());
#endif
  }
  path_count = 0;
}

#ifdef _WIN32
const char* const LINE_END = "\r\n";
CRITICAL_SECTION lock;  // held by the main flow except while it waits for input
bool installed;
HANDLE interrupted;  // set once an interrupt has begun
volatile LONG interrupts;
volatile LONG cleaning;  // the handler holds the lock and is removing the paths
thread_local int depth;  // how often this thread is inside block()

void park() { Sleep(INFINITE); }

// Runs on a thread of its own, so it takes the lock: the main flow is then
// waiting for input and not writing to the output that the hook closes.
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (InterlockedIncrement(&interrupts) > 1) {
    if (cleaning) TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    Sleep(INFINITE);  // the first one has yet to clean up, and ends the program
  }
  SetEvent(interrupted);
  EnterCriticalSection(&lock);
  cleaning = 1;
  if (stop_hook) stop_hook();
  stop_workers();
  if (close_hook) close_hook();
  remove_all();
  DWORD written;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), message_text, message_length, &written, nullptr);
  // Not ExitProcess: its clean-up may wait for a stream lock that the main thread holds.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}
#else
const char* const LINE_END = "\n";
const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};
sigset_t caught;  // the signals that this run handles
thread_local sigset_t saved;  // this thread's mask before its outermost block()
thread_local int depth;

void park() {
  for (;;) pause();
}

void on_signal(int signal) {
  // No core file in the set's folder: neither from this SIGQUIT or SIGXCPU
  // nor from one that comes during the clean-up.
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  // One that came together with this one is dropped (ignoring a pending signal
  // discards it), so that the clean-up runs; from here on each ends the program at once.
  struct sigaction drop = {}, plain = {};
  drop.sa_handler = SIG_IGN;
  plain.sa_handler = SIG_DFL;
  for (int s : SIGNALS)
    if (sigismember(&caught, s)) sigaction(s, &drop, nullptr), sigaction(s, &plain, nullptr);
  pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
  if (stop_hook) stop_hook();
  stop_workers();
  remove_all();
  if (write(STDERR_FILENO, message_text, message_length) < 0) {
  }
  raise(signal);
}
#endif

}  // namespace

#ifdef _WIN32
// Windows itself keeps Ctrl-C from a handler when the program was started with it ignored.
void install(void (*close_output)()) {
  close_hook = close_output;
  InitializeCriticalSection(&lock);
  EnterCriticalSection(&lock);
  depth = 1;
  interrupted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  installed = true;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

void block() {
  if (!installed) return;
  if (!worker) EnterCriticalSection(&lock);
  else if (depth == 0) open_section();
  depth++;
}

void unblock() {
  if (!installed) return;
  depth--;
  if (!worker) LeaveCriticalSection(&lock);
  else if (depth == 0) open_sections--;
}

void settle() {
  while (installed && depth > 0) unblock();
  if (installed && WaitForSingleObject(interrupted, 0) == WAIT_OBJECT_0) Sleep(INFINITE);
}

void ignore_write_signals() {}

void wait_begins() { unblock(); }

// A console read that Ctrl-C breaks off may return before the handler has begun.
void wait_ends(bool failed) {
  DWORD mode;
  DWORD grace = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ? 100 : 0;
  if (failed && installed && WaitForSingleObject(interrupted, grace) == WAIT_OBJECT_0)
    Sleep(INFINITE);  // the handler ends the program
  block();
}
#else
void install(void (*close_output)()) {
  close_hook = close_output;
  sigemptyset(&caught);
  for (int s : SIGNALS) {
    struct sigaction old;
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaddset(&caught, s);
  }
  struct sigaction action = {};
  action.sa_handler = on_signal;
  action.sa_mask = caught;
  for (int s : SIGNALS)
    if (sigismember(&caught, s)) sigaction(s, &action, nullptr);
}

void ignore_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void block() {
  if (depth++ > 0) return;
  pthread_sigmask(SIG_BLOCK, &caught, &saved);
  open_section();  // the handler may run on another thread
}

void unblock() {
  if (--depth > 0) return;
  open_sections--;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

void settle() {
  while (depth > 0) unblock();
}

void wait_begins() {}
void wait_ends(bool) {}
#endif

void enter_worker() { worker = true; }

bool add_path(const char* path, bool folder) {
  block();
  lock_registry();
  bool added = true;
  try {
#ifdef _WIN32
    Name name(MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path, -1, name.data(), static_cast<int>(name.size()));
    name.pop_back();  // the terminating zero
#else
    Name name = path;
#endif
    paths.push_back(name);
    folders.push_back(folder);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the entry is whole before it counts
    path_count = static_cast<std::sig_atomic_t>(paths.size());
  } catch (const std::bad_alloc&) {
    added = false;
  }
  unlock_registry();
  unblock();
  return added;
}

void drop_last_path() {
  block();
  lock_registry();
  if (!paths.empty()) {
    path_count = static_cast<std::sig_atomic_t>(paths.size() - 1);
    paths.pop_back();
    folders.pop_back();
  }
  unlock_registry();
  unblock();
}

void clear_paths() {
  block();
  lock_registry();
  path_count = 0;
  paths.clear();
  folders.clear();
  unlock_registry();
  unblock();
}

void remove_paths() {
  block();
  lock_registry();
  remove_all();
  paths.clear();
  folders.clear();
  unlock_registry();
  unblock();
}

// Any length: the new line is made before the block, where running out of
// memory throws, and swapped in inside it.
void set_message(const char* text) {
  std::string line = std::string(text) + LINE_END;
  block();
  message.swap(line);
  message_text = message.c_str();
  message_length = static_cast<std::sig_atomic_t>(message.size());
  unblock();
}

void set_stop(void (*stop)()) { stop_hook = stop; }

}  // namespace interrupt

// The interrupts of Windows: Ctrl-C, Ctrl-Break and a closed console window,
// handled on a thread of their own while the main flow holds a lock.
#include <windows.h>

#include "interrupt.h"
#include "state.h"

namespace interrupt {

using namespace shared;

namespace {

CRITICAL_SECTION lock;  // held by the main flow except while it waits for input
bool installed;
HANDLE interrupted;  // set once an interrupt has begun
volatile LONG interrupts;
volatile LONG cleaning;  // the handler holds the lock and is removing the paths
thread_local int depth;  // how often this thread is inside block()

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
}  // namespace

void shared::park() { Sleep(INFINITE); }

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
  if (!worker)
    EnterCriticalSection(&lock);
  else if (depth == 0)
    open_section();
  depth++;
}

void unblock() {
  if (!installed) return;
  depth--;
  if (!worker)
    LeaveCriticalSection(&lock);
  else if (depth == 0)
    open_sections--;
}

bool keep_going() { return !installed || WaitForSingleObject(interrupted, 0) != WAIT_OBJECT_0; }

void settle() {
  while (installed && depth > 0) unblock();
  if (installed && WaitForSingleObject(interrupted, 0) == WAIT_OBJECT_0) Sleep(INFINITE);
}

void ignore_write_signals(bool) {}

void wait_begins() { unblock(); }

// A console read that Ctrl-C breaks off may return before the handler has begun.
void wait_ends(bool failed) {
  DWORD mode;
  DWORD grace = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ? 100 : 0;
  if (failed && installed && WaitForSingleObject(interrupted, grace) == WAIT_OBJECT_0)
    Sleep(INFINITE);  // the handler ends the program
  block();
}
}  // namespace interrupt

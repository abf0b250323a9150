// The last 4 KiB of a run's standard error on Windows: a thread reads the
// pipe that the program writes into until every writer has gone, keeping only
// the last bytes.
#include <string>

#include "run_windows.h"

namespace process {

struct Tail {
  HANDLE read = nullptr, thread = nullptr;
  char ring[4096];
  unsigned long long total = 0;  // bytes read; the last of them are in ring
};

namespace {

DWORD WINAPI drain(void* p) {
  Tail& t = *static_cast<Tail*>(p);
  char buffer[4096];
  DWORD n;
  while (ReadFile(t.read, buffer, sizeof buffer, &n, nullptr) && n > 0)
    for (DWORD i = 0; i < n; i++) t.ring[t.total++ % sizeof t.ring] = buffer[i];
  return 0;
}

// The last line of the text, its controls as blanks and cut at 300 bytes.
std::string last_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::size_t at = text.rfind('\n');
  text = text.substr(at == std::string::npos ? 0 : at + 1);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

}  // namespace

Tail* start_tail(HANDLE& program_end) {
  Tail* t = new Tail;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  if (!CreatePipe(&t->read, &program_end, &sa, 0)) {
    delete t;
    return nullptr;
  }
  SetHandleInformation(t->read, HANDLE_FLAG_INHERIT, 0);  // kthrun's end stays kthrun's
  if (!(t->thread = CreateThread(nullptr, 64 << 10, drain, t, 0, nullptr))) {
    CloseHandle(t->read), CloseHandle(program_end);
    delete t;
    return nullptr;
  }
  return t;
}

std::string finish_tail(Tail* t) {
  if (!t) return "";
  // Every process of the run has ended, so the pipe ends at once; a writer that kthrun did not
  // start (a handle duplicated out of the job) is not waited for long.
  if (WaitForSingleObject(t->thread, 2000) != WAIT_OBJECT_0) {
    CancelSynchronousIo(t->thread);
    if (WaitForSingleObject(t->thread, 1000) != WAIT_OBJECT_0) return "";  // the thread keeps t
  }
  std::string text;
  unsigned long long from = t->total > sizeof t->ring ? t->total - sizeof t->ring : 0;
  for (unsigned long long i = from; i < t->total; i++) text += t->ring[i % sizeof t->ring];
  CloseHandle(t->thread), CloseHandle(t->read);
  delete t;
  return last_line(text);
}

}  // namespace process

// The progress line: rewritten in place on standard error, at most as often as it is due.
#include "progress.h"

#include <cstdio>

namespace tool {

void ProgressLine::start(bool on, std::chrono::milliseconds delay,
                         std::chrono::milliseconds every) {
  on_ = on;
  width_ = 0;
  every_ = every;
  next_ = std::chrono::steady_clock::now() + delay;
}

bool ProgressLine::due() const { return on_ && std::chrono::steady_clock::now() >= next_; }

void ProgressLine::show(const std::string& text) {
  int size = static_cast<int>(text.size()), blanks = width_ > size ? width_ - size : 0;
  std::fprintf(stderr, "\r%s%*s", text.c_str(), blanks, "");
  if (size > width_) width_ = size;
  next_ = std::chrono::steady_clock::now() + every_;
}

void ProgressLine::erase() {
  if (width_) std::fprintf(stderr, "\r%*s\r", width_, "");
  width_ = 0;
}

}  // namespace tool

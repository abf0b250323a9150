#pragma once
// The progress line on standard error, of kthgen's batch and kthrun --stress: one line rewritten
// in place while a long run works, and erased before anything else is written there.
#include <chrono>
#include <string>

namespace tool {

class ProgressLine {
 public:
  // on: standard error is a terminal that the line may use. The first line is due delay from
  // now, each later one every after the one before.
  void start(bool on, std::chrono::milliseconds delay, std::chrono::milliseconds every);
  bool on() const { return on_; }
  bool due() const;
  // Writes text over the line that stands (a carriage return first, blanks after a shorter text).
  void show(const std::string& text);
  // Clears the line, so that a message starts on a clean line; nothing when none stands.
  void erase();

 private:
  bool on_ = false;
  int width_ = 0;  // the longest text on the line; 0 while none stands there
  std::chrono::milliseconds every_{0};
  std::chrono::steady_clock::time_point next_;
};

}  // namespace tool

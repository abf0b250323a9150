// The run's one pseudo-random sequence, its skip ahead and its state as text.
#include "random.h"

#include <random>
#include <sstream>

// mt19937 gives the same sequence for a seed on every compiler and platform.
static std::mt19937 engine;

void seed_draws(std::uint32_t seed) { engine.seed(seed); }

int draw() { return static_cast<int>(engine() >> 1); }

void skip_draws(std::uint64_t count) { engine.discard(count); }

std::string draws_state() {
  std::ostringstream text;
  text << engine;
  return text.str();
}

bool set_draws_state(const std::string& text) {
  std::istringstream in(text);
  std::mt19937 read;
  if (!(in >> read)) return false;
  engine = read;
  return true;
}

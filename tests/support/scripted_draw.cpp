/*
 * Supplies draw() from state shared by the whole process; queue_draws() replaces the queue and
 * restarts the count, but leaves the engine where it stood.
 */
#include "scripted_draw.h"

#include <deque>
#include <random>

#include "../../src/generator/random.h"

static std::deque<int> queued;
static std::mt19937 fallback;
static long long made;

void queue_draws(const std::vector<int>& draws) {
  queued.assign(draws.begin(), draws.end());
  made = 0;
}

long long draws_made() { return made; }
std::size_t draws_queued() { return queued.size(); }

void seed_draws(std::uint32_t seed) { fallback.seed(seed); }

int draw() {
  made++;
  // The shift keeps 31 of the engine's 32 bits, so the result fits a non-negative int.
  if (queued.empty()) return static_cast<int>(fallback() >> 1);
  int r = queued.front();
  queued.pop_front();
  return r;
}

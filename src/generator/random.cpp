#include "random.h"

#include <random>

// mt19937 gives the same sequence for a seed on every compiler and platform.
static std::mt19937 engine;

void seed_draws(std::uint32_t seed) { engine.seed(seed); }

int draw() { return static_cast<int>(engine() >> 1); }

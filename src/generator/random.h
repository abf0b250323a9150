#pragma once
#include <cstdint>

// The run's pseudo-random sequence: seeded once, then drawn from by the generator.
void seed_draws(std::uint32_t seed);

// Next number of the sequence, in 0 .. 2^31-1.
int draw();

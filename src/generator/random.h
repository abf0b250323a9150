#pragma once
#include <cstdint>
#include <string>

// The run's pseudo-random sequence: seeded once, then drawn from by the generator.
void seed_draws(std::uint32_t seed);

// Next number of the sequence, in 0 .. 2^31-1.
int draw();

// Passes over the next count numbers of the sequence.
void skip_draws(std::uint64_t count);
// The sequence's state as text, and the sequence set back to such a state
// (false when the text is none): a worker continues the run's sequence there.
std::string draws_state();
bool set_draws_state(const std::string& text);

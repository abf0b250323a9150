#pragma once
#include <cstddef>
#include <vector>

// Test double for the run's random sequence: queued draws are handed out
// first, then numbers from a fixed engine. Every draw is counted.
void queue_draws(const std::vector<int>& draws);
long long draws_made();
std::size_t draws_queued();

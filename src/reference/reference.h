#pragma once
// An independent answer key for an operation script, by a segment tree over
// the values sorted once and a top-down search for the k-th largest.
#include <vector>

#include "../op.h"

// One answer per query, in script order: the id of the k-th largest value
// inserted before it, or 0 when k is not within 1 .. the insertions so far.
std::vector<int> reference_answers(const std::vector<Op>& ops);

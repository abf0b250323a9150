#pragma once
// The random operation script of a test, as drawn or shaped: into kthgen's tables and onto its
// input file, or into memory.
#include <string>
#include <vector>

#include "shapes.h"

// The draws that one test of n insertions and m queries takes, with or without
// a shape: 5n for the value pool, then a kind per operation, an id and a value
// per insertion, a k per query.
long long draws_of(int n, int m);

// Writes the n insertions and m queries of one test through output::put,
// filling the operation table and appending one pair per insertion to V.
void generate_script(int n, int m);

// The same script from the same draws, reshaped by the shape's stages in their order before
// it is written; V holds a pair for each insertion of the shaped script.
void generate_shaped_script(int n, int m, Shape shape);

// The script that generate_script (or, with a shape, generate_shaped_script) makes from the
// same draws, in memory: its operations in order, each insertion with its value.
std::vector<Op> make_script(int n, int m, const Shape* shape = nullptr);

// A script's input file: the counts' line, then a line per operation, each ending in '\n'.
std::string script_text(int n, int m, const std::vector<Op>& ops);

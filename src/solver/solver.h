#pragma once

constexpr int SCAN_WINDOW = 3;  // the halving search stops at a window of at most 4 positions

// Replaces every insertion's value in A by its descending rank and fills C.
void compress_ranks(int n);

void g(int x);  // records one element of rank x in the rank tree
int f(int x);   // number of recorded ranks at most x

// Replays A and puts out, for every query, the id of its k-th largest element.
void answer_queries(int n, int m);

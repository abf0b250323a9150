#pragma once
// The report's tables: the edge cases that a test may cover, and the models of
// classic wrong solutions with what each costs per operation.
#include <string>
#include <vector>

#include "../testset/check.h"

// What the models see of one operation.
struct Step {
  bool query;
  long long k;         // a query's k
  long long inserted;  // the elements inserted before the operation
  int rank;         // descending rank among the test's n values: the new element's or the answer's
  long long depth;  // depth in the unbalanced search tree (root 1): the new node's or the answer's
  long long greater;    // an insertion: the greater values held before it
  long long treap[2];   // depth in the treap with the id as priority, smallest or largest id at the
                        // root: where the new node is attached, or the answer's (a lower bound)
  long long bucket[2];  // an insertion: the greater and the smaller values held in its bucket;
                        // a query: the bucket counters walked from the nearer end (the
                        // top, or the bottom with k' = inserted - k + 1), a lower bound
};

// A model of a wrong solution. One that answers wrongly costs 1 per answer that differs, and
// is caught by a test that costs it more than `limit`. A slow one counts steps; where it has
// two real variants, variant(s, 0) and variant(s, 1) give each one's steps and the cheaper
// total counts. Its estimated time only chooses the tests on which its fastest real form (in
// forms.h, of the same name) is run; it is caught where that run takes 1.25 times the time
// limit or more. models.cpp builds each row by its fields' names.
struct Model {
  using Cost = long long (*)(const Step& s, int v);
  const char* name = "";
  long long limit = 0;                    // an answer model's threshold
  Cost cost = nullptr;                    // the steps of one operation in variant v
  double insertion_ns = 0, query_ns = 0;  // a slow model's time per step; 0 for an answer model
  const char* hint = "";                  // an answer model: what test would catch it; a slow
                                          // model: the shape of its slowest test ("" random)
  long long worst_insertion = 0, worst_query = 0;  // a slow model's steps on that test, of the
                                                   // largest size, from worst_steps.inc
  bool variants = false;                           // whether variant 1 differs from variant 0
  bool at_largest = false;  // an answer model whose hint ends ", such as " largest()
  const char* slower = "";  // a slow model: its common slower forms and what makes them slow
  bool sized = false;       // blocks of ranks: run at several sizes, the steps at BLOCK
  long long (*simulate)(const Script& s) = nullptr;  // an answer model run whole, not by cost
};

// A slow model's steps on its slowest test of the largest size, as bench/rates.cpp counts them
// (`kthgen_rates --worst`, which writes worst_steps.inc).
struct WorstSteps {
  const char* model;
  long long insertions, queries;
};
extern const WorstSteps WORST_STEPS[];
extern const int WORST_STEPS_COUNT;

// The answers that differ for "values below 2^30" in the most lenient of its forms (high.cpp).
long long high_misses(const Script& s);

// The block size at which the blocks model counts its steps.
constexpr int BLOCK = 16;

// A fast correct solution, per operation read and answered.
extern const double IO_NS;
extern const Model MODELS[];
extern const int MODEL_COUNT;

// The cases by name ("n = 0", ...), and which of them one script covers, in that order.
std::string case_name(int i);
std::vector<bool> covers(const Script& s);

// The largest test within the limits, as hints name it: "n = 214748, m = 785352".
std::string largest();
// The model's whole hint.
std::string hint_of(const Model& md);

#pragma once
// Real solutions of the task, run on a test's operations in memory: the fastest forms of the
// slow wrong solutions that kthcheck --report models, and a fast correct one. The report runs
// them to measure its claims; the bench (bench/rates.cpp) times them.
#include <utility>
#include <vector>

#include "../reference/reference.h"

namespace forms {

using Ops = std::vector<Op>;
using Answers = std::vector<int>;

// Asked by a form every 16 operations whether its run is to stop.
class Watch {
 public:
  virtual bool over() = 0;

 protected:
  ~Watch() = default;
};
Watch& never();  // lets every run end

struct Form {
  const char* name;  // the model's name, or "correct"
  // The answers of a whole run, or of those queries that came before the watch stopped it.
  // variant: a model's real variant (0 or 1), or for blocks the ranks in a block.
  Answers (*run)(const Ops& ops, int variant, Watch& w);
};

extern const Form FORMS[];
extern const int FORM_COUNT;
const Form* find(const char* name);  // nullptr for a model without a form

// The (value, id) of every insertion, sorted by value: an answer found by value gives its id.
struct ById {
  std::vector<std::pair<int, int>> by_value;
  explicit ById(const Ops& ops);
  int id(int value) const;
  int rank(int value) const;  // descending, from 1
};

// A search tree on arrays: L, R children, S subtree sizes, X values, I ids; node 0 is none.
struct Nodes {
  std::vector<int> L{0}, R{0}, S{0}, X{0}, I{0};
  int add(int value, int id);   // a new node of no children; its number
  int kth(int p, int k) const;  // the id of the k-th largest below p
};

// The forms of forms_more.cpp.
Answers treap(const Ops& ops, int largest_at_root, Watch& w);
Answers buckets(const Ops& ops, int descending, Watch& w);
Answers blocks(const Ops& ops, int size, Watch& w);

}  // namespace forms

// The one table of the layouts, and the names of their test files.
#include "layout.h"

#include <algorithm>

#include "../tool/options.h"
#include "numbers.h"

using std::string;

namespace {

// Holds what sets one layout's file names apart from another's, and answers questions about names
// from that table. layout_of uses the enum value as the row index, so the rows must stay in the
// order of TestLayout. test_file and padded go through it.
const Layout LAYOUTS[] = {
    {TestLayout::kthgen, "kthgen", "", ".in", ".out", "", "", 0, false},
    {TestLayout::kattis, "Kattis", "kattis", ".in", ".ans", "data/secret", "data/sample", 0, true},
    {TestLayout::polygon, "Polygon", "polygon", "", ".a", "tests", "", 2, false},
    {TestLayout::plain, "plain", "plain", ".in", ".out", "", "", 0, false},
};

bool ends_with(const string& s, const string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

const Layout& layout_of(TestLayout layout) { return LAYOUTS[static_cast<int>(layout)]; }

bool layout_named(const string& word, TestLayout& layout) {
  // A row with an empty word is skipped, so an empty argument matches no layout.
  for (const Layout& l : LAYOUTS)
    if (*l.word && word == l.word) {
      layout = l.layout;
      return true;
    }
  return false;
}

bool test_file(TestLayout layout, const string& name) {
  const Layout& l = layout_of(layout);
  if (layout == TestLayout::kthgen)
    return !kthgen_number(name, l.in_end).empty() || !kthgen_number(name, l.out_end).empty();
  // An empty ending makes the whole name the stem: Polygon's "01.a" fails there, then passes with
  // ".a" and stem "01".
  for (const string end : {l.in_end, l.out_end}) {
    if (!ends_with(name, end)) continue;
    string stem = name.substr(0, name.size() - end.size());
    if (l.any_stem || tool::digits(stem)) return true;
  }
  return false;
}

string padded(TestLayout layout, const string& n) {
  // min keeps the subtraction from wrapping: with width 2, "7" becomes "07" and "123" stays.
  std::size_t width = layout_of(layout).width;
  return string(width - std::min(width, n.size()), '0') + n;
}

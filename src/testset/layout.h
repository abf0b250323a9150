#pragma once
// The layouts of a test set, each known here alone: the names of its tests'
// two files, the folders of its package, and which names in a folder are its tests.
#include <cstddef>
#include <string>

// kthgen's .N.in and .N.out; data/sample and data/secret with NN.in and NN.ans;
// tests with NN and NN.a; NN.in and NN.out.
enum class TestLayout { kthgen, kattis, polygon, plain };

struct Layout {
  TestLayout layout;
  const char* name;  // as messages name it: "Kattis"
  const char* word;  // kthpack's LAYOUT: "kattis"; "" for kthgen's, which it does not write
  const char *in_end, *out_end;  // after a test's name: ".in", ".ans"
  const char* folder;            // a package's folder of tests: "data/secret", "tests"; "" none
  const char* samples;           // a package's folder of samples: "data/sample"; "" none
  std::size_t width;             // the digits of a name made for a number: 2 for "01"; 0 as it is
  bool any_stem;                 // every NAME.in is a test (a judge runs them all), not only NN.in
};

// The layout's row of the table.
const Layout& layout_of(TestLayout layout);
// The layout that kthpack's LAYOUT word names; false for none.
bool layout_named(const std::string& word, TestLayout& layout);
// Whether a name of a folder is a test file of the layout: kthgen's ".N.in",
// otherwise digits (or any name where any_stem) with the layout's endings.
bool test_file(TestLayout layout, const std::string& name);
// The name of test number n (decimal, no leading zeros) zero-padded to the layout's width.
std::string padded(TestLayout layout, const std::string& n);

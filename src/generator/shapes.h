#pragma once
// The shapes of a test as one table: each shape's name, what it does, its help line and its
// stage; the parser of a SHAPE word and the texts that list the shapes come from it.
#include <string>

#include "script.h"

// The stages in the order they act. Two shapes of one stage exclude each other.
enum ShapeStage { ORDER, DENSE, TOP, IDS, FIRST, DEPTH, STAGES };

struct ShapeRow {
  const char* name;
  void (*act)(const ScriptTables& t, int n, int m);  // reshapes the test drawn into t
  const char* help;                                  // its line in kthgen --help
  ShapeStage stage;
};

extern const ShapeRow SHAPES[];
extern const int SHAPE_COUNT;

// What a shaped test does: the shape chosen at each stage, or null.
struct Shape {
  const ShapeRow* at[STAGES] = {};
};

// Reshapes the test of n insertions and m queries drawn into t by the shape's stages in order.
void reshape(const ScriptTables& t, int n, int m, const Shape& shape);

// SHAPE: names joined by +, at most one of each stage; false if it is none.
bool shape_named(const std::string& text, Shape& shape);

// The shapes in the table's order, one stage's joined by "or" ("ascending or descending, top,
// ...").
std::string shape_list();

// One help line per shape, the name in a column of its own.
std::string shape_help();

#pragma once
// The operation record: one operation of a script, for every program that makes, reads or
// answers one.
struct Op {
  int kind;  // 1 insertion, 2 query
  int arg1;  // id of an insertion, k of a query
  int arg2;  // value of an insertion, later its descending rank
};

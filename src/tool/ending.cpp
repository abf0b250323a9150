// How kthcheck, kthpack and kthrun end when memory runs out early or --help
// cannot be written: status 2, which they give for any failure of their own.
#include "tool.h"

const tool::Ending tool::ending = {"out of memory", 2};

#include "driver.h"

int main() { return run_batch(); }

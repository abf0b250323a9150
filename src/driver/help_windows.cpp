// kthgen's help on Windows: how an interrupted run ends there.
#include "help.h"

const char* const HELP_INTERRUPTS =
    "(Ctrl-C, Ctrl-Break, a closed window) ends with status 0xC000013A, which cmd\n"
    "shows as -1073741510.\n"
    "\n"
    "Examples:\n";

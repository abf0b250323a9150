// kthgen's help on Linux: how an interrupted run ends there, and a first example.
#include "help.h"

const char* const HELP_INTERRUPTS =
    "ends as the signal ends it: 130 in a shell for Ctrl-C, 143 for SIGTERM, 129\n"
    "for SIGHUP, 131 for SIGQUIT, 152 for SIGXCPU; on Windows 0xC000013A.\n"
    "\n"
    "Examples:\n"
    "  Linux:       KTHGEN_SEED=2026 kthgen --shape 20=descending control.txt\n";

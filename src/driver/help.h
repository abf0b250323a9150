#pragma once
// The part of kthgen's help that differs between the systems: how an
// interrupted run ends, and the first examples (help_posix.cpp, help_windows.cpp).
extern const char* const HELP_INTERRUPTS;

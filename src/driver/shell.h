#pragma once

enum class Shell { unknown, cmd, powershell, posix };

// The shell that started the program, as far as it can be known: on Windows
// the parent process's image name; elsewhere a POSIX shell is taken for granted.
Shell parent_shell();

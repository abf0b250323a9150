#pragma once
// The files that a run of kthgen reads or has written, by identity, so that
// no test name reaches one of them through a link, a hard link or
// /proc/self/fd: the standard streams, the control file and every test file.
#include <map>
#include <string>

#include "../platform/system.h"

// Each identity with the name that a message gives its file.
using HeldFiles = std::map<platform::FileId, std::string>;

// This run's files.
extern HeldFiles held_files;

// Adds the file open on fd as name (the first name of a file stays); false
// only when out of memory. A descriptor on no regular file (closed, a
// terminal, a pipe) adds nothing: such a name is refused as no regular file.
// Throws nothing.
bool hold(HeldFiles& held, int fd, const std::string& name);
// The name in held of the regular file open on fd, or null; `unknown` is set
// when what the file is cannot be learned (errno says why).
const std::string* reached(int fd, const HeldFiles& held, bool& unknown);
// The name in held of the file that path reaches (links followed), or null:
// no such file, or one of none of them. Call it with the name a test file is
// to have, before anything is written to or renamed onto it.
const std::string* reached(const char* path, const HeldFiles& held);

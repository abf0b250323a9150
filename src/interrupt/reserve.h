#pragma once

// Out of memory as an exception that can always be thrown. When an allocation
// fails, the C++ runtime throws std::bad_alloc, but the exception itself needs
// memory, and its emergency pool is missing when memory was already short as
// the program loaded (it then aborts instead). set_aside(), first thing in
// main, keeps a block that the first failed allocation gives back before the
// throw. False when even that block cannot be had: the program then reports
// out of memory at once.
namespace reserve {

bool set_aside();

}  // namespace reserve

#pragma once

// The one-run-per-folder lock of kthgen and kthpack: advisory, it leaves
// nothing on disk and ends with the process. On Linux flock() on the folder
// opened read-only; on Windows a named mutex that names the folder by its
// volume serial number and file index, so that every path to it (letter case,
// short names, subst, junctions) meets the same lock.
namespace folder_lock {

enum class State { taken, busy, unavailable };

// Takes the lock of the folder dir (UTF-8), held until the process ends:
// busy when another process holds it; unavailable when the folder cannot be
// locked at all (NFS, SMB, no read permission), which callers pass over.
State take(const char* dir);

// Whether another process holds the folder's lock; takes nothing (a moment's probe).
bool busy(const char* dir);

}  // namespace folder_lock

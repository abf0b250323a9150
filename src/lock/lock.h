#pragma once

// The folder lock: kthgen and kthpack take it whole to write into a folder,
// kthrun shares it while it reads a set. Advisory, it leaves nothing on disk
// and ends with the process. On Linux flock() on the folder opened read-only;
// on Windows a lock that names the folder by its volume serial number and file
// index, so that every path to it (letter case, short names, subst, junctions)
// meets the same lock.
namespace folder_lock {

// taken: held now; busy: another process holds it whole (a kthgen or kthpack
// writes); reading: others share it (a kthrun reads); unavailable: the folder
// cannot be locked at all (NFS, SMB, no read permission), which callers pass over.
enum class State { taken, busy, reading, unavailable };

// Takes the lock of the folder dir (UTF-8) whole, held until the process ends.
State take(const char* dir);

// Takes a share of the lock, held until the process ends: busy while another
// process holds it whole; others may share it too.
State share(const char* dir);

// Whether another process holds the folder's lock whole; takes nothing (a moment's probe).
bool busy(const char* dir);

}  // namespace folder_lock

// What the ledger file needs of the system, one implementation for POSIX and
// one for Win32.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace vostrel::ledgerfile {

// An exclusive lock on a file of its own beside the ledger, held until the
// object goes. The lock file is never removed: removing it while another
// program waits on it would let a third lock a new file of the same name.
class TLock {
public:
    virtual ~TLock() = default;
};

enum class TLockStatus { Held, Busy, Failed };
// On Failed, error holds why the lock file could not be made or locked.
TLockStatus Lock(const std::string &lockPath, std::chrono::milliseconds wait, std::unique_ptr<TLock> &lock,
                 int &error);

enum class TReadStatus { Read, Missing, TooLarge, Failed };
TReadStatus ReadAll(const std::string &path, std::size_t limit, std::string &bytes, int &error);

// Makes the folder holding path and any folder above it; false with error set
// when one cannot be made.
bool MakeFolderFor(const std::string &path, int &error);

// Whether the folder holding path exists.
bool FolderExists(const std::string &path);
// The system's error for a path in a folder that does not exist.
extern const int kFolderMissing;

} // namespace vostrel::ledgerfile

// What the stores need of the system beyond the shared file policy, one
// implementation for POSIX and one for Win32, and what every store does
// alike on top of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fileaccess.h"
#include "store.h"

namespace vostrel::userstore {

// An exclusive lock on a file of its own beside the store's, held until the
// object goes. The lock file is never removed: removing it while another
// program waits on it would let a third lock a new file of the same name.
// While held, its few bytes are the store's own (the ledger keeps its state
// there: ledgerfile.cpp).
class TLock {
public:
    virtual ~TLock() = default;
    virtual std::string Read() = 0;
    // Replaces the bytes and flushes them, so that they are on the disk
    // before the file changes.
    virtual TFileError Write(std::string_view bytes) = 0;
};

enum class TLockStatus { Held, Busy, GaveUp, Failed };
// On Failed, error holds why the lock file could not be made or locked.
TLockStatus Lock(const std::string &lockPath, const TStoreWait &wait, std::unique_ptr<TLock> &lock,
                 TFileError &error);

// What tells one state of a file from another: a change in place, a
// replacement or another file of the name all change it.
struct TStamp {
    std::uint64_t size = 0, modified = 0, volume = 0, index = 0;
    bool operator==(const TStamp &) const = default;
};
// False when the file is missing or cannot be looked at.
bool StampOf(const std::string &path, TStamp &stamp);

// Writes bytes at offset `at` of an existing regular file (its size), in
// place, and flushes them; on any failure the file is cut back to `at`, as
// it was. The file must still be the one stamped.
TFileError Append(const std::string &path, const TStamp &stamp, std::string_view bytes);
// Cuts the file back to size, flushed.
TFileError CutTo(const std::string &path, std::uint64_t size);

// What every store shares, whatever the system.
//
// Why a name cannot be used before anything opens or locks it: no regular
// file, or (writing) one with several hard links, or a folder that does not
// exist and is not to be made. Missing tells a file not made yet; the
// default place's folder is made when writing.
TFileError PlaceRefusal(const std::string &path, bool makeFolder, bool writing, bool &missing);
// Replaces the file whole through the safe writer, or leaves it byte for
// byte: never written in place, where a kill would cut it mid-line.
TFileError SaveFile(const std::string &path, std::string_view bytes);

TStoreError StoreError(TStoreError::Kind kind, TFileError file = {}, std::string detail = {});

// A store's file once its place was looked at and its lock taken: held for
// as long as the object lives.
struct TOpened {
    std::string path; // the file itself, every link followed
    std::unique_ptr<TLock> lock;
    bool missing = false; // no file yet
    TStoreError error;
};
// Looks at the place, then takes the lock beside the file. A name that is no
// regular file is refused before anything opens or locks it. A reader finds
// a file not yet made without a lock, and reads without one on a folder
// where no lock file can be made (a read-only copy): nobody can be writing
// there.
TOpened Open(const TStorePlace &place, const TStoreWait &wait, bool writing);

} // namespace vostrel::userstore

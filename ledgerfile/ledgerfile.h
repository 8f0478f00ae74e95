// The ledger file on disk: where it lives, the lock that lets a window and a
// script record at the same moment, and every change as one read, check and
// safe rewrite. The entries, the file's text and the scoring are the
// engine's (ledger.h); the window and vostrel-cli share both.
#pragma once

#include <chrono>
#include <string>

#include "ledger.h"

namespace vostrel {

struct TLedgerPlace {
    std::string path; // UTF-8 on Windows, as the system gives bytes elsewhere
    // The default place's folder is made when an entry is first added; a file
    // the user names must be in a folder that exists, so a mistyped path is
    // an error rather than a new folder.
    bool makeFolder = false;
};

// $XDG_DATA_HOME/vostrel/ledger.csv (~/.local/share/vostrel/ledger.csv when
// XDG_DATA_HOME is unset, empty or relative) elsewhere than Windows; the
// roaming application data folder's Vostrel\ledger.csv on Windows. An empty
// path when no home folder is known.
TLedgerPlace DefaultLedgerPlace();
inline TLedgerPlace LedgerPlaceAt(std::string path)
{
    return {std::move(path), false};
}

// How long a change waits for another program's change to finish.
inline constexpr std::chrono::milliseconds kLedgerLockWait{10'000};
// Past this a file is no ledger (10,000 entries of 1000 numbers are 40 MB).
inline constexpr std::size_t kLedgerReadLimit = std::size_t{256} << 20;

struct TLedgerFileError {
    enum class Kind {
        None,
        NoPlace,     // no home folder to put the ledger in
        CannotRead,  // the ledger could not be opened or read; systemError says why
        TooLarge,    // past kLedgerReadLimit
        Damaged,     // a line cannot be read: detail (GBK) names it
        Busy,        // another program held the lock for all of the wait
        CannotLock,  // the lock file (path + ".lock") could not be made; systemError says why
        CannotWrite, // writing failed; status and systemError as WriteFileSafely gave them
        UnknownId,   // no entry has the id to remove
        Full,        // the largest id is kLedgerMaxId: no id is left for a new entry
    };
    Kind kind = Kind::None;
    // errno on POSIX, GetLastError() on Windows; for CannotWrite as WriteFileSafely gives it.
    int systemError = 0;
    bool shortWrite = false; // CannotWrite: the disk filled up, rather than no file could be made
    std::string detail;      // Damaged: the engine's "第 3 行无法读取：…", GBK

    bool Ok() const { return kind == Kind::None; }
};

struct TLedgerLoad {
    TLedger ledger; // empty on an error, and for a ledger not yet made
    TLedgerFileError error;
};

// Reads the ledger as it stands, waiting for a change in progress to finish.
TLedgerLoad LoadLedgerFile(const TLedgerPlace &place, std::chrono::milliseconds wait = kLedgerLockWait);

struct TLedgerAdd {
    int id = 0; // the new entry's id on success
    TLedgerFileError error;
};

// Adds entry at the end with the next id, and the local time when
// entry.recorded is empty. Nothing is written on any error: a damaged line
// leaves the file as it is until it is mended.
TLedgerAdd AddLedgerEntry(const TLedgerPlace &place, TLedgerEntry entry,
                          std::chrono::milliseconds wait = kLedgerLockWait);

// Removes the entry with this id; an unknown id is UnknownId and writes nothing.
TLedgerFileError RemoveLedgerEntry(const TLedgerPlace &place, int id,
                                   std::chrono::milliseconds wait = kLedgerLockWait);

// The local time as the ledger records it: "2026-12-12 22:38:03".
std::string LedgerNow();

} // namespace vostrel

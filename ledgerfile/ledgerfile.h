// The ledger file on disk: where it lives, the lock that lets a window and a
// script record at the same moment, and every change as one read, check and
// safe rewrite. The entries, the file's text and the scoring are the
// engine's (ledger.h); the window and vostrel-cli share both.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "fileaccess.h"
#include "ledger.h"

namespace vostrel {

struct TLedgerPlace {
    std::string path; // UTF-8 on Windows, as the system gives bytes elsewhere
    // The default place's folder is made when an entry is first added; a file
    // the user names must be in a folder that exists, so a mistyped path is
    // an error rather than a new folder.
    bool makeFolder = false;
};

// ledger.csv in UserDataFolder(); an empty path when no such folder is known.
TLedgerPlace DefaultLedgerPlace();
inline TLedgerPlace LedgerPlaceAt(std::string path)
{
    return {std::move(path), false};
}

// How long a change waits for another program's change to finish.
inline constexpr std::chrono::milliseconds kLedgerLockWait{10'000};
// Past this a file is no ledger (10,000 entries of 1000 numbers are 40 MB).
inline constexpr std::size_t kLedgerReadLimit = std::size_t{256} << 20;

// How a reading or a change waits while another program holds the ledger: a
// window runs it on a thread of its own, shows that it waits, and lets the
// player give up.
struct TLedgerWait {
    TLedgerWait(std::chrono::milliseconds longest = kLedgerLockWait) : most(longest) {}
    std::chrono::milliseconds most;
    std::atomic<bool> *waiting = nullptr;      // set once the lock was found held
    const std::atomic<bool> *giveUp = nullptr; // set by the window: GaveUp at the next try
};

struct TLedgerFileError {
    enum class Kind {
        None,
        NoPlace,     // no home folder to put the ledger in
        CannotRead,  // the ledger is no file the program keeps, or could not be read; file says why
        TooLarge,    // past kLedgerReadLimit
        Damaged,     // a line cannot be read: detail (GBK) names it
        Busy,        // another program held the lock for all of the wait
        GaveUp,      // the player stopped waiting for another program
        CannotLock,  // the lock file (the resolved path + ".lock") could not be made; file says why
        CannotWrite, // writing failed, or is refused (HardLinked); file says why, and nothing changed
        UnknownId,   // no entry has the id to remove
        Full,        // the largest id is kLedgerMaxId: no id is left for a new entry
        BadEntry,    // the entry to add is none the ledger could read back: detail (GBK) says why
    };
    Kind kind = Kind::None;
    TFileError file;    // CannotRead, CannotLock, CannotWrite
    std::string detail; // Damaged: the engine's "第 3 行无法读取：…", GBK

    bool Ok() const { return kind == Kind::None; }
};

struct TLedgerLoad {
    TLedger ledger; // empty on an error, and for a ledger not yet made
    TLedgerFileError error;
};

// Reads the ledger as it stands, waiting for a change in progress to finish.
// A name that is no regular file is refused before anything opens or locks it.
TLedgerLoad LoadLedgerFile(const TLedgerPlace &place, const TLedgerWait &wait = {});

struct TLedgerAdd {
    int id = 0; // the new entry's id on success
    TLedgerFileError error;
};

// Adds entry at the end with an id never given before in this ledger, and
// the local time when entry.recorded is empty. Nothing is written on any
// error: a damaged line leaves the file as it is until it is mended.
TLedgerAdd AddLedgerEntry(const TLedgerPlace &place, TLedgerEntry entry, const TLedgerWait &wait = {});

// Removes the entry with this id; an unknown id is UnknownId and writes nothing.
TLedgerFileError RemoveLedgerEntry(const TLedgerPlace &place, int id, const TLedgerWait &wait = {});

// The local time as the ledger records it: "2026-12-12 22:38:03".
std::string LedgerNow();

} // namespace vostrel

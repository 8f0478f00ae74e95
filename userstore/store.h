// What every per-user file of the program shares (the ledger, the draws, the
// conditions the player chose): where it lives, how a program waits for
// another that holds it, what can go wrong and the words for it. A store of
// another file is a description (TStore) and its own reading and writing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "fileaccess.h"

namespace vostrel {

// One kind of per-user file. Its texts are UTF-8.
struct TStore {
    std::string_view fileName; // in its folder: "ledger.csv"
    bool config;               // in UserConfigFolder() (settings) rather than UserDataFolder() (records)
    std::size_t readLimit;     // past this a file is none of this kind
    std::string_view noun;     // what the player calls it: "投注记录"
    std::string_view item;     // what it holds: "记录"
    std::string_view one;      // one of them, as the player points at it: "这条记录"
    std::string_view stops;    // what a damaged line stops until it is mended
};

struct TStorePlace {
    std::string path; // UTF-8 on Windows, as the system gives bytes elsewhere
    // The default place's folder is made when the file is first written; a
    // file the user names must be in a folder that exists, so a mistyped
    // path is an error rather than a new folder.
    bool makeFolder = false;
};

// The store's file in its per-user folder; an empty path when no such
// folder is known.
TStorePlace DefaultStorePlace(const TStore &store);
inline TStorePlace StorePlaceAt(std::string path)
{
    return {std::move(path), false};
}

// How long a change waits for another program's change to finish.
inline constexpr std::chrono::milliseconds kStoreLockWait{10'000};

// How a reading or a change waits while another program holds the file: a
// window runs it on a thread of its own, shows that it waits, and lets the
// player give up.
struct TStoreWait {
    TStoreWait(std::chrono::milliseconds longest = kStoreLockWait) : most(longest) {}
    std::chrono::milliseconds most;
    std::atomic<bool> *waiting = nullptr;      // set once the lock was found held
    const std::atomic<bool> *giveUp = nullptr; // set by the window: GaveUp at the next try
};

struct TStoreError {
    enum class Kind {
        None,
        NoPlace,     // no home folder to put the file in, or an empty name
        CannotRead,  // no file the program keeps, or it could not be read; file says why
        TooLarge,    // past the store's readLimit
        Damaged,     // a line cannot be read: detail (GBK) names it
        Busy,        // another program held the lock for all of the wait
        GaveUp,      // the player stopped waiting for another program
        CannotLock,  // the lock file (the resolved path + ".lock") could not be made; file says why
        CannotWrite, // writing failed, or is refused (HardLinked); file says why, and nothing changed
        Unknown,     // no entry of the id or issue to remove
        Conflict,    // what is added disagrees with what is held: detail (GBK) names both
        Full,        // no id is left for a new entry: detail is the largest
        BadEntry,    // the entry to add is none the file could read back: detail (GBK) says why
    };
    Kind kind = Kind::None;
    TFileError file;    // CannotRead, CannotLock, CannotWrite
    std::string detail; // Damaged, Conflict, BadEntry, Full: GBK, as the engine gives it

    bool Ok() const { return kind == Kind::None; }
};

// How a front end shows the pieces of a message in its own encoding: the
// words (UTF-8), a file's name, and a detail in GBK.
struct TStoreShow {
    std::function<std::string(std::string_view)> words, path, gbk;
};

// What a failure of the store's file says, naming the file at place so that
// it can be found and mended; empty for None. The one text of each kind,
// whichever window or command met it.
std::string StoreErrorText(const TStore &store, const TStorePlace &place, const TStoreError &error,
                           const TStoreShow &show);

} // namespace vostrel

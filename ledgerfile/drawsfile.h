// The program's draw history on disk (draws.csv beside the ledger): where it
// lives, and every change as one read, check and safe rewrite under the same
// lock as the ledger's. The file's text, the merging and the gaps are the
// engine's (draws.h); the windows and vostrel-cli share both.
#pragma once

#include <cstdint>
#include <string>

#include "draws.h"
#include "ledgerfile.h"

namespace vostrel {

struct TDrawsPlace {
    std::string path; // UTF-8 on Windows, as the system gives bytes elsewhere
    // As for the ledger: the default place's folder is made on the first
    // change, while a file the user names must be in a folder that exists.
    bool makeFolder = false;
};

// draws.csv in UserDataFolder(); an empty path when no such folder is known.
TDrawsPlace DefaultDrawsPlace();
inline TDrawsPlace DrawsPlaceAt(std::string path)
{
    return {std::move(path), false};
}

struct TDrawsFileError {
    enum class Kind {
        None,
        NoPlace,      // no home folder to put the file in
        CannotRead,   // no file the program keeps, or it could not be read; file says why
        TooLarge,     // past kHistoryReadLimit
        Damaged,      // a line cannot be read: detail (GBK) names it and shows it
        Busy,         // another program held the lock for all of the wait
        GaveUp,       // the player stopped waiting for another program
        CannotLock,   // the lock file (the resolved path + ".lock") could not be made; file says why
        CannotWrite,  // writing failed, or is refused (HardLinked); file says why, and nothing changed
        Conflict,     // an issue held with another draw: detail (GBK) names it and both draws
        UnknownIssue, // no draw of the issue to remove
    };
    Kind kind = Kind::None;
    TFileError file;
    std::string detail;

    bool Ok() const { return kind == Kind::None; }
};

struct TDrawsLoad {
    TDraws draws; // empty on an error, and for a file not yet made
    TDrawsFileError error;
};

// Reads the draws as they stand, waiting for a change in progress to finish.
// A name that is no regular file is refused before anything opens or locks it.
TDrawsLoad LoadDrawsFile(const TDrawsPlace &place, const TLedgerWait &wait = {});

struct TDrawsHistoryLoad {
    THistory history; // no draws on an error, and for a file without any
    TDrawsFileError error;
};

// The draws as an engine history, for the back-test and the ledger's scoring.
TDrawsHistoryLoad LoadDrawsHistory(const TDrawsPlace &place, const TLedgerWait &wait = {});

struct TDrawsChange {
    int added = 0, skipped = 0;
    int total = 0; // the draws the file holds afterwards
    TDrawsFileError error;
};

// Adds the draws the file lacks (MergeDraws); an issue held with another
// draw writes nothing. Nothing is written either when nothing is new.
TDrawsChange ImportDrawsFile(const TDrawsPlace &place, const TDraws &draws, const TLedgerWait &wait = {});
// One draw: an import of one.
TDrawsChange AddDrawToFile(const TDrawsPlace &place, const TDrawEntry &draw, const TLedgerWait &wait = {});
// Removes the draw of this issue (as a number); an absent one writes nothing.
TDrawsChange RemoveDrawFromFile(const TDrawsPlace &place, std::int64_t issue, const TLedgerWait &wait = {});

} // namespace vostrel

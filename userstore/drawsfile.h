// The program's draw history on disk (draws.csv beside the ledger): where it
// lives, and every change as one read, check and safe rewrite under the same
// lock as the ledger's. The file's text, the merging and the gaps are the
// engine's (draws.h); the windows and vostrel-cli share both.
#pragma once

#include <cstdint>
#include <string>

#include "draws.h"
#include "store.h"

namespace vostrel {

inline constexpr TStore kDrawsStore{
    .fileName = "draws.csv",
    .config = false,
    .readLimit = kHistoryReadLimit,
    .noun = "开奖数据",
    .item = "开奖号码",
    .one = "这一期",
    .stops = "不会写入或使用这个文件",
};

// The draws' words for what every store shares.
using TDrawsPlace = TStorePlace;
using TDrawsFileError = TStoreError;

// draws.csv in UserDataFolder(); an empty path when no such folder is known.
inline TDrawsPlace DefaultDrawsPlace()
{
    return DefaultStorePlace(kDrawsStore);
}
inline TDrawsPlace DrawsPlaceAt(std::string path)
{
    return StorePlaceAt(std::move(path));
}

struct TDrawsLoad {
    TDraws draws; // empty on an error, and for a file not yet made
    TDrawsFileError error;
};

// Reads the draws as they stand, waiting for a change in progress to finish.
// A name that is no regular file is refused before anything opens or locks it.
TDrawsLoad LoadDrawsFile(const TDrawsPlace &place, const TStoreWait &wait = {});

struct TDrawsHistoryLoad {
    THistory history; // no draws on an error, and for a file without any
    TDrawsFileError error;
};

// The draws as an engine history, for the back-test and the ledger's scoring.
TDrawsHistoryLoad LoadDrawsHistory(const TDrawsPlace &place, const TStoreWait &wait = {});

struct TDrawsChange {
    int added = 0, skipped = 0;
    int total = 0; // the draws the file holds afterwards
    TDrawsFileError error;
};

// Adds the draws the file lacks (MergeDraws); an issue held with another
// draw writes nothing. Nothing is written either when nothing is new.
TDrawsChange ImportDrawsFile(const TDrawsPlace &place, const TDraws &draws, const TStoreWait &wait = {});
// One draw: an import of one.
TDrawsChange AddDrawToFile(const TDrawsPlace &place, const TDrawEntry &draw, const TStoreWait &wait = {});
// Removes the draw of this issue (as a number); an absent one writes nothing.
TDrawsChange RemoveDrawFromFile(const TDrawsPlace &place, std::int64_t issue, const TStoreWait &wait = {});

} // namespace vostrel

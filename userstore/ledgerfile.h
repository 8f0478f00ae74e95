// The ledger file on disk: where it lives, the lock that lets a window and a
// script record at the same moment, and every change as one read, check and
// safe rewrite. The entries, the file's text and the scoring are the
// engine's (ledger.h); the window and vostrel-cli share both.
#pragma once

#include <chrono>
#include <string>

#include "ledger.h"
#include "store.h"

namespace vostrel {

// Past this a file is no ledger (10,000 entries of 1000 numbers are 40 MB).
inline constexpr std::size_t kLedgerReadLimit = std::size_t{256} << 20;

inline constexpr TStore kLedgerStore{
    .fileName = "ledger.csv",
    .config = false,
    .readLimit = kLedgerReadLimit,
    .noun = "投注记录",
    .item = "记录",
    .one = "这条记录",
    .stops = "不会写入、列出或计算这个文件",
};

// The ledger's words for what every store shares.
using TLedgerPlace = TStorePlace;
using TLedgerWait = TStoreWait;
using TLedgerFileError = TStoreError;
inline constexpr std::chrono::milliseconds kLedgerLockWait = kStoreLockWait;

// ledger.csv in UserDataFolder(); an empty path when no such folder is known.
inline TLedgerPlace DefaultLedgerPlace()
{
    return DefaultStorePlace(kLedgerStore);
}
inline TLedgerPlace LedgerPlaceAt(std::string path)
{
    return StorePlaceAt(std::move(path));
}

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

// Removes the entry with this id; an unknown id is Unknown and writes nothing.
TLedgerFileError RemoveLedgerEntry(const TLedgerPlace &place, int id, const TLedgerWait &wait = {});

// The local time as the ledger records it: "2026-12-12 22:38:03".
std::string LedgerNow();

} // namespace vostrel

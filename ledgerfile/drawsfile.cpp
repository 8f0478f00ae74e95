#include "drawsfile.h"

#include <functional>
#include <memory>
#include <utility>

#include "platform.h"

namespace vostrel {

namespace {

using Kind = TDrawsFileError::Kind;
using namespace ledgerfile;

TDrawsFileError Error(Kind kind, TFileError file = {}, std::string detail = {})
{
    TDrawsFileError error;
    error.kind = kind;
    error.file = file;
    error.detail = std::move(detail);
    return error;
}

// Holds the lock for as long as it lives, and the draws as they stood once
// it was taken. The lock file holds nothing of the draws: a change reads the
// whole file, which is small, every time.
struct TSession {
    std::string path; // the file itself, every link followed
    std::unique_ptr<TLock> lock;
    TDraws draws;
    TDrawsFileError error;
};

// A reader on a folder where no lock file can be made (a read-only copy)
// reads without one: nobody can be writing there.
TSession Open(const TDrawsPlace &place, const TLedgerWait &wait, bool writing)
{
    TSession session;
    if (place.path.empty()) {
        session.error = Error(Kind::NoPlace);
        return session;
    }
    bool missing = false;
    if (TFileError error = PlaceRefusal(place.path, place.makeFolder, writing, missing); !error.Ok()) {
        session.error = Error(writing ? Kind::CannotWrite : Kind::CannotRead, error);
        return session;
    }
    if (missing && !writing)
        return session;
    session.path = ResolvedPath(place.path);
    TFileError lockError;
    switch (Lock(session.path + ".lock", wait, session.lock, lockError)) {
    case TLockStatus::Held:
        break;
    case TLockStatus::Busy:
        session.error = Error(Kind::Busy);
        return session;
    case TLockStatus::GaveUp:
        session.error = Error(Kind::GaveUp);
        return session;
    case TLockStatus::Failed:
        if (writing) {
            session.error = Error(Kind::CannotLock, lockError);
            return session;
        }
        break;
    }
    std::string bytes;
    const TFileError read = ReadWholeFile(session.path, kHistoryReadLimit, bytes);
    if (read.fault == TFileFault::Missing)
        return session;
    if (read.fault == TFileFault::TooLarge) {
        session.error = Error(Kind::TooLarge);
        return session;
    }
    if (!read.Ok()) {
        session.error = Error(Kind::CannotRead, read);
        return session;
    }
    TDrawsRead check = ReadDraws(bytes);
    if (!check.Ok()) {
        session.error = Error(Kind::Damaged, {}, std::move(check.error));
        return session;
    }
    session.draws = std::move(check.draws);
    return session;
}

// One change under the lock: change edits the draws and says whether
// anything is to be written.
TDrawsChange Change(const TDrawsPlace &place, const TLedgerWait &wait,
                    const std::function<TDrawsFileError(TDraws &, TDrawsChange &, bool &)> &change)
{
    TDrawsChange result;
    TSession session = Open(place, wait, true);
    if (!session.error.Ok()) {
        result.error = std::move(session.error);
        return result;
    }
    bool write = false;
    if (TDrawsFileError error = change(session.draws, result, write); !error.Ok()) {
        TDrawsChange refused;
        refused.error = std::move(error);
        return refused;
    }
    result.total = static_cast<int>(session.draws.entries.size());
    if (write)
        if (TFileError error = SaveFile(session.path, WriteDraws(session.draws)); !error.Ok()) {
            TDrawsChange refused;
            refused.error = Error(Kind::CannotWrite, error);
            return refused;
        }
    return result;
}

} // namespace

TDrawsPlace DefaultDrawsPlace()
{
    const std::string folder = UserDataFolder();
    if (folder.empty())
        return {};
    return {PathIn(folder, "draws.csv"), true};
}

TDrawsLoad LoadDrawsFile(const TDrawsPlace &place, const TLedgerWait &wait)
{
    TSession session = Open(place, wait, false);
    if (!session.error.Ok())
        return {{}, std::move(session.error)};
    return {std::move(session.draws), {}};
}

TDrawsHistoryLoad LoadDrawsHistory(const TDrawsPlace &place, const TLedgerWait &wait)
{
    TDrawsLoad load = LoadDrawsFile(place, wait);
    if (!load.error.Ok())
        return {{}, std::move(load.error)};
    return {HistoryOfDraws(load.draws), {}};
}

TDrawsChange ImportDrawsFile(const TDrawsPlace &place, const TDraws &draws, const TLedgerWait &wait)
{
    return Change(place, wait, [&](TDraws &held, TDrawsChange &result, bool &write) {
        const TDrawsMerge merge = MergeDraws(held, draws);
        if (!merge.Ok())
            return Error(Kind::Conflict, {}, merge.error);
        result.added = merge.added;
        result.skipped = merge.skipped;
        write = merge.added > 0;
        return TDrawsFileError{};
    });
}

TDrawsChange AddDrawToFile(const TDrawsPlace &place, const TDrawEntry &draw, const TLedgerWait &wait)
{
    TDraws one;
    one.entries.push_back(draw);
    return ImportDrawsFile(place, one, wait);
}

TDrawsChange RemoveDrawFromFile(const TDrawsPlace &place, std::int64_t issue, const TLedgerWait &wait)
{
    return Change(place, wait, [&](TDraws &held, TDrawsChange &, bool &write) {
        if (!RemoveDraw(held, issue))
            return Error(Kind::UnknownIssue);
        write = true;
        return TDrawsFileError{};
    });
}

} // namespace vostrel

#include "drawsfile.h"

#include <algorithm>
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

// Holds the lock for as long as it lives, and the file's bytes as they stood
// once it was taken (empty for a file not yet made). The lock file holds
// nothing of the draws: a change reads the whole file every time.
struct TSession {
    std::string path; // the file itself, every link followed
    std::unique_ptr<TLock> lock;
    std::string bytes;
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
    const TFileError read = ReadWholeFile(session.path, kHistoryReadLimit, session.bytes);
    if (read.fault == TFileFault::Missing) {
        session.bytes.clear();
        return session;
    }
    if (read.fault == TFileFault::TooLarge) {
        session.error = Error(Kind::TooLarge);
        return session;
    }
    if (!read.Ok())
        session.error = Error(Kind::CannotRead, read);
    return session;
}

// The session's draws as a history; the bytes are let go once read, as the
// history holds all of them in a third of their size and less.
TDrawsFileError TakeHistory(TSession &session, THistory &history)
{
    TDrawsHistoryRead read = ReadDrawsHistory(session.bytes);
    std::string().swap(session.bytes);
    if (!read.Ok())
        return Error(Kind::Damaged, {}, std::move(read.error));
    history = std::move(read.history);
    return {};
}

// One change under the lock: change reads the draws held and gives the
// file's new bytes, or leaves them empty when nothing is to be written.
TDrawsChange
Change(const TDrawsPlace &place, const TLedgerWait &wait,
       const std::function<TDrawsFileError(const THistory &, TDrawsChange &, std::string &)> &change)
{
    TDrawsChange result;
    TSession session = Open(place, wait, true);
    THistory held;
    if (session.error.Ok())
        session.error = TakeHistory(session, held);
    if (!session.error.Ok()) {
        result.error = std::move(session.error);
        return result;
    }
    std::string bytes;
    if (TDrawsFileError error = change(held, result, bytes); !error.Ok()) {
        TDrawsChange refused;
        refused.error = std::move(error);
        return refused;
    }
    held = {};
    if (!bytes.empty())
        if (TFileError error = SaveFile(session.path, bytes); !error.Ok()) {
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
        return {{}, true}; // no path: NoPlace, and the default's own
    return {PathIn(folder, "draws.csv"), true};
}

TDrawsLoad LoadDrawsFile(const TDrawsPlace &place, const TLedgerWait &wait)
{
    TSession session = Open(place, wait, false);
    if (!session.error.Ok())
        return {{}, std::move(session.error)};
    TDrawsRead read = ReadDraws(session.bytes);
    if (!read.Ok())
        return {{}, Error(Kind::Damaged, {}, std::move(read.error))};
    return {std::move(read.draws), {}};
}

TDrawsHistoryLoad LoadDrawsHistory(const TDrawsPlace &place, const TLedgerWait &wait)
{
    TSession session = Open(place, wait, false);
    THistory history;
    if (session.error.Ok())
        session.error = TakeHistory(session, history);
    if (!session.error.Ok())
        return {{}, std::move(session.error)};
    return {std::move(history), {}};
}

TDrawsChange ImportDrawsFile(const TDrawsPlace &place, const TDraws &draws, const TLedgerWait &wait)
{
    return Change(place, wait, [&](const THistory &held, TDrawsChange &result, std::string &bytes) {
        const TDrawsMerge merge = MergeDrawsText(held, draws, bytes);
        if (!merge.Ok())
            return Error(Kind::Conflict, {}, merge.error);
        result.added = merge.added;
        result.skipped = merge.skipped;
        result.total = static_cast<int>(held.draws.size()) + merge.added;
        return TDrawsFileError{};
    });
}

TDrawsChange AddDrawToFile(const TDrawsPlace &place, const TDrawEntry &draw, const TLedgerWait &wait)
{
    TDraws one;
    one.entries.push_back(draw);
    WidenIssue(one.entries.back());
    return ImportDrawsFile(place, one, wait);
}

TDrawsChange RemoveDrawFromFile(const TDrawsPlace &place, std::int64_t issue, const TLedgerWait &wait)
{
    return Change(place, wait, [&](const THistory &held, TDrawsChange &result, std::string &bytes) {
        const auto at = std::lower_bound(held.draws.begin(), held.draws.end(), issue,
                                         [](const TDraw &d, std::int64_t n) { return d.number < n; });
        if (at == held.draws.end() || at->number != issue)
            return Error(Kind::UnknownIssue);
        bytes = WriteDraws(held, issue);
        result.total = static_cast<int>(held.draws.size()) - 1;
        return TDrawsFileError{};
    });
}

} // namespace vostrel

#include "drawsfile.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "platform.h"

namespace vostrel {

namespace {

using Kind = TDrawsFileError::Kind;
using namespace userstore;

TDrawsFileError Error(Kind kind, TFileError file = {}, std::string detail = {})
{
    return StoreError(kind, file, std::move(detail));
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

// Takes the lock and reads the file's bytes.
TSession Begin(const TDrawsPlace &place, const TStoreWait &wait, bool writing)
{
    TSession session;
    TOpened opened = userstore::Open(place, wait, writing);
    session.error = std::move(opened.error);
    if (!session.error.Ok() || (opened.missing && !writing))
        return session;
    session.path = std::move(opened.path);
    session.lock = std::move(opened.lock);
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
Change(const TDrawsPlace &place, const TStoreWait &wait,
       const std::function<TDrawsFileError(const THistory &, TDrawsChange &, std::string &)> &change)
{
    TDrawsChange result;
    TSession session = Begin(place, wait, true);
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

TDrawsLoad LoadDrawsFile(const TDrawsPlace &place, const TStoreWait &wait)
{
    TSession session = Begin(place, wait, false);
    if (!session.error.Ok())
        return {{}, std::move(session.error)};
    TDrawsRead read = ReadDraws(session.bytes);
    if (!read.Ok())
        return {{}, Error(Kind::Damaged, {}, std::move(read.error))};
    return {std::move(read.draws), {}};
}

TDrawsHistoryLoad LoadDrawsHistory(const TDrawsPlace &place, const TStoreWait &wait)
{
    TSession session = Begin(place, wait, false);
    THistory history;
    if (session.error.Ok())
        session.error = TakeHistory(session, history);
    if (!session.error.Ok())
        return {{}, std::move(session.error)};
    return {std::move(history), {}};
}

TDrawsChange ImportDrawsFile(const TDrawsPlace &place, const TDraws &draws, const TStoreWait &wait)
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

TDrawsChange AddDrawToFile(const TDrawsPlace &place, const TDrawEntry &draw, const TStoreWait &wait)
{
    TDraws one;
    one.entries.push_back(draw);
    WidenIssue(one.entries.back());
    return ImportDrawsFile(place, one, wait);
}

TDrawsChange RemoveDrawFromFile(const TDrawsPlace &place, std::int64_t issue, const TStoreWait &wait)
{
    return Change(place, wait, [&](const THistory &held, TDrawsChange &result, std::string &bytes) {
        const auto at = std::lower_bound(held.draws.begin(), held.draws.end(), issue,
                                         [](const TDraw &d, std::int64_t n) { return d.number < n; });
        if (at == held.draws.end() || at->number != issue)
            return Error(Kind::Unknown);
        bytes = WriteDraws(held, issue);
        result.total = static_cast<int>(held.draws.size()) - 1;
        return TDrawsFileError{};
    });
}

} // namespace vostrel

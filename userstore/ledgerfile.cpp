#include "ledgerfile.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <utility>

#include "platform.h"

namespace vostrel {

namespace {

using Kind = TLedgerFileError::Kind;
using namespace userstore;

TLedgerFileError Error(Kind kind, TFileError file = {})
{
    return StoreError(kind, file);
}

// What the lock file remembers between changes, one line of numbers. The
// highest id ever given keeps a removed entry's id from being given again;
// it is kept beside the ledger rather than in it because every line of the
// ledger that is not an entry would make earlier versions refuse the file.
// The stamp is the ledger as this program last left it, read whole without
// fault: while it is unchanged, adding an entry needs not read it again. An
// append under way names the bytes it adds, so that one cut short by a kill
// is taken back by the next program that takes the lock.
struct TState {
    std::uint64_t highest = 0;
    TStamp known;
    std::uint64_t appendFrom = 0, appendTo = 0;
};
constexpr std::string_view kStateTag = "vostrel-ledger";

TState ReadState(TLock &lock)
{
    const std::string text = lock.Read();
    TState state;
    std::uint64_t *fields[] = {&state.highest,      &state.known.size,  &state.known.modified,
                               &state.known.volume, &state.known.index, &state.appendFrom,
                               &state.appendTo};
    if (text.compare(0, kStateTag.size(), kStateTag) != 0)
        return {};
    const char *at = text.data() + kStateTag.size();
    const char *end = text.data() + text.size();
    for (std::uint64_t *field : fields) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, *field);
        if (error != std::errc())
            return {};
        at = next;
    }
    if (state.highest > static_cast<std::uint64_t>(kLedgerMaxId))
        return {}; // not ours
    return state;
}

TFileError WriteState(TLock &lock, const TState &state)
{
    std::string text(kStateTag);
    for (const std::uint64_t field :
         {state.highest, state.known.size, state.known.modified, state.known.volume, state.known.index,
          state.appendFrom, state.appendTo})
        text += ' ' + std::to_string(field);
    return lock.Write(text + '\n');
}

// Holds the lock for as long as it lives, and the ledger as it stood once the
// lock was taken.
struct TSession {
    std::string path; // the file itself, every link followed
    std::unique_ptr<TLock> lock;
    TState state;
    bool exists = false;
    TStamp stamp;
    bool read = false; // bytes read and checked
    std::string bytes;
    TLedger ledger;
    int count = 0, largest = 0;
    TLedgerFileError error;

    int NextId() const { return static_cast<int>(std::max<std::uint64_t>(state.highest, largest)) + 1; }
};

// Reads the ledger's bytes and checks every line.
void ReadAndCheck(TSession &session, bool keepEntries)
{
    std::string &bytes = session.bytes;
    const TFileError read = ReadWholeFile(session.path, kLedgerReadLimit, bytes);
    if (read.fault == TFileFault::Missing) {
        session.exists = false;
        return;
    }
    if (read.fault == TFileFault::TooLarge) {
        session.error = Error(Kind::TooLarge);
        return;
    }
    if (!read.Ok()) {
        session.error = Error(Kind::CannotRead, read);
        return;
    }
    // An append cut short that could not be taken back: its bytes are no entry.
    if (session.state.appendFrom && session.stamp.size > session.state.appendFrom &&
        session.stamp.size < session.state.appendTo && bytes.size() == session.stamp.size)
        bytes.resize(session.state.appendFrom);
    TLedgerRead check = ReadLedger(bytes, keepEntries);
    if (!check.Ok()) {
        session.error = Error(Kind::Damaged);
        session.error.detail = std::move(check.error);
        return;
    }
    session.read = true;
    session.ledger = std::move(check.ledger);
    session.count = check.count;
    session.largest = check.nextId - 1;
}

// Takes the lock and learns how the ledger stands.
TSession Begin(const TLedgerPlace &place, const TLedgerWait &wait, bool writing)
{
    TSession session;
    TOpened opened = userstore::Open(place, wait, writing);
    session.error = std::move(opened.error);
    if (!session.error.Ok() || (opened.missing && !writing))
        return session;
    session.path = std::move(opened.path);
    session.lock = std::move(opened.lock);
    session.exists = StampOf(session.path, session.stamp);
    if (!session.lock)
        return session;
    session.state = ReadState(*session.lock);
    TState &state = session.state;
    if (state.appendFrom && session.exists && session.stamp.volume == state.known.volume &&
        session.stamp.index == state.known.index && session.stamp.size > state.appendFrom &&
        session.stamp.size < state.appendTo) {
        // Killed while adding: the entry never was; the file is cut back to
        // what it was, which its reader already takes it to be.
        if (CutTo(session.path, state.appendFrom).Ok() && StampOf(session.path, session.stamp)) {
            state.appendFrom = state.appendTo = 0;
            state.known = session.stamp;
            WriteState(*session.lock, state);
        }
    }
    return session;
}

TLedgerFileError WriteError(const TFileError &file)
{
    return Error(Kind::CannotWrite, file);
}

TLedgerFileError Save(TSession &session, std::string_view bytes)
{
    if (TFileError error = SaveFile(session.path, bytes); !error.Ok())
        return WriteError(error);
    return {};
}

// Remembers the ledger as it now stands, checked, for the next change; only
// when it ends with a line end, which the next entry can follow at once.
void Remember(TSession &session, bool endsWithLine)
{
    TState &state = session.state;
    state.appendFrom = state.appendTo = 0;
    state.highest = std::max<std::uint64_t>(state.highest, session.largest);
    if (!endsWithLine || !StampOf(session.path, state.known))
        state.known = {};
    WriteState(*session.lock, state);
}

} // namespace

TLedgerLoad LoadLedgerFile(const TLedgerPlace &place, const TLedgerWait &wait)
{
    TSession session = Begin(place, wait, false);
    if (session.error.Ok() && session.exists) {
        ReadAndCheck(session, true);
        const std::string &bytes = session.bytes;
        if (session.read && session.lock && session.state.known != session.stamp &&
            bytes.size() == session.stamp.size && !bytes.empty() && bytes.back() == '\n')
            Remember(session, true);
    }
    return {std::move(session.ledger), std::move(session.error)};
}

namespace {

// An entry the ledger's reader would refuse must never be written: one such
// line makes the whole file unreadable, every earlier entry with it. The
// reason, without the line number of a file that was never written.
std::string EntryFault(TLedgerEntry entry)
{
    entry.id = 1;
    if (entry.recorded.empty())
        entry.recorded = "2000-01-01 00:00:00";
    std::string bytes = WriteLedger({});
    AppendLedgerLine(bytes, entry);
    const TLedgerRead read = ReadLedger(bytes, false);
    if (read.Ok())
        return {};
    // "第 2 行无法读取：REASON" in GBK; the reason follows the full-width colon.
    const std::string_view colon = "\xA3\xBA";
    const std::size_t at = read.error.find(colon);
    return at == std::string::npos ? read.error : read.error.substr(at + colon.size());
}

} // namespace

TLedgerAdd AddLedgerEntry(const TLedgerPlace &place, TLedgerEntry entry, const TLedgerWait &wait)
{
    if (std::string fault = EntryFault(entry); !fault.empty()) {
        return {0, StoreError(Kind::BadEntry, {}, std::move(fault))};
    }
    TSession session = Begin(place, wait, true);
    if (!session.error.Ok())
        return {0, std::move(session.error)};
    TState &state = session.state;
    // A ledger as this program left it is not read again: most of an add
    // would be checking lines that were checked when they were written.
    const bool known = session.exists && state.highest > 0 && state.known == session.stamp;
    if (session.exists && !known) {
        ReadAndCheck(session, false);
        if (!session.error.Ok())
            return {0, std::move(session.error)};
    }
    if (session.NextId() > kLedgerMaxId)
        return {0, StoreError(Kind::Full, {}, std::to_string(kLedgerMaxId))};
    entry.id = session.NextId();
    if (entry.recorded.empty())
        entry.recorded = LedgerNow();

    const std::uint64_t highest = state.highest;
    std::string line;
    if (session.exists && !known && session.count == 0) {
        // Only a header, or blank lines: written afresh.
        session.exists = false;
    }
    if (!session.exists) {
        line = WriteLedger({});
        AppendLedgerLine(line, entry);
        state.highest = std::max<std::uint64_t>(state.highest, entry.id);
        if (TFileError error = WriteState(*session.lock, state); !error.Ok())
            return {0, WriteError(error)};
        if (TLedgerFileError error = Save(session, line); !error.Ok()) {
            state.highest = highest;
            WriteState(*session.lock, state);
            return {0, std::move(error)};
        }
        session.largest = entry.id;
        Remember(session, true);
        return {entry.id, {}};
    }

    // Added at the end in place, the lines before it untouched. The lock
    // file names the bytes first, so that a kill halfway is taken back; a
    // full disk is cut back at once.
    if (!known && !session.bytes.empty() && session.bytes.back() != '\n')
        line = "\r\n";
    AppendLedgerLine(line, entry);
    state.highest = std::max<std::uint64_t>(state.highest, entry.id);
    state.known = session.stamp;
    state.appendFrom = session.stamp.size;
    state.appendTo = session.stamp.size + line.size();
    if (TFileError error = WriteState(*session.lock, state); !error.Ok())
        return {0, WriteError(error)};
    if (TFileError error = Append(session.path, session.stamp, line); !error.Ok()) {
        // The id was not given after all.
        state.appendFrom = state.appendTo = 0;
        state.highest = highest;
        WriteState(*session.lock, state);
        return {0, WriteError(error)};
    }
    session.largest = entry.id;
    Remember(session, true);
    return {entry.id, {}};
}

TLedgerFileError RemoveLedgerEntry(const TLedgerPlace &place, int id, const TLedgerWait &wait)
{
    TSession session = Begin(place, wait, true);
    if (!session.error.Ok())
        return std::move(session.error);
    if (!session.exists)
        return Error(Kind::Unknown);
    const bool known = session.state.highest > 0 && session.state.known == session.stamp;
    if (known) {
        const TFileError read = ReadWholeFile(session.path, kLedgerReadLimit, session.bytes);
        if (!read.Ok())
            return Error(read.fault == TFileFault::TooLarge ? Kind::TooLarge : Kind::CannotRead, read);
    } else {
        ReadAndCheck(session, false);
        if (!session.error.Ok())
            return std::move(session.error);
    }
    const std::optional<TLedgerSpan> span = FindLedgerLine(session.bytes, id);
    if (!span)
        return Error(Kind::Unknown);
    // The highest id is kept before the entry goes, so that no kill between
    // the two lets it be given again.
    TState &state = session.state;
    state.highest = std::max<std::uint64_t>(
        {state.highest, static_cast<std::uint64_t>(session.largest), static_cast<std::uint64_t>(id)});
    if (TFileError error = WriteState(*session.lock, state); !error.Ok())
        return WriteError(error);
    std::string &bytes = session.bytes;
    bytes.erase(span->begin, span->end - span->begin);
    if (TLedgerFileError error = Save(session, bytes); !error.Ok())
        return error;
    Remember(session, !bytes.empty() && bytes.back() == '\n');
    return {};
}

std::string LedgerNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

} // namespace vostrel

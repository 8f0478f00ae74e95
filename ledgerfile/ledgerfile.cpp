#include "ledgerfile.h"

#include <ctime>
#include <utility>

#include "platform.h"
#include "safewrite.h"

namespace vostrel {

namespace {

using Kind = TLedgerFileError::Kind;
using namespace ledgerfile;

TLedgerFileError Error(Kind kind, int systemError = 0)
{
    TLedgerFileError error;
    error.kind = kind;
    error.systemError = systemError;
    return error;
}

// Holds the lock for as long as it lives, and the ledger as it stood once the
// lock was taken.
struct TSession {
    std::unique_ptr<TLock> lock;
    std::string bytes; // the file as read
    TLedger ledger;
    int count = 0, nextId = 1;
    TLedgerFileError error;
};

// Takes the lock and reads the ledger. A reader on a folder where no lock file
// can be made (a read-only copy) reads without one: nobody can be writing there.
TSession Open(const TLedgerPlace &place, std::chrono::milliseconds wait, bool writing,
              bool keepEntries = true)
{
    TSession session;
    if (place.path.empty()) {
        session.error = Error(Kind::NoPlace);
        return session;
    }
    int error = 0;
    if (writing && place.makeFolder && !MakeFolderFor(place.path, error)) {
        session.error = Error(Kind::CannotLock, error);
        return session;
    }
    if (!FolderExists(place.path)) {
        // Nothing recorded yet; and no lock file to make, so say what is missing.
        if (writing)
            session.error = Error(Kind::CannotWrite, kFolderMissing);
        return session;
    }
    switch (Lock(place.path + ".lock", wait, session.lock, error)) {
    case TLockStatus::Held:
        break;
    case TLockStatus::Busy:
        session.error = Error(Kind::Busy);
        return session;
    case TLockStatus::Failed:
        if (writing) {
            session.error = Error(Kind::CannotLock, error);
            return session;
        }
        break;
    }

    std::string &bytes = session.bytes;
    switch (ReadAll(place.path, kLedgerReadLimit, bytes, error)) {
    case TReadStatus::Read:
        break;
    case TReadStatus::Missing:
        return session;
    case TReadStatus::TooLarge:
        session.error = Error(Kind::TooLarge);
        return session;
    case TReadStatus::Failed:
        session.error = Error(Kind::CannotRead, error);
        return session;
    }
    TLedgerRead read = ReadLedger(bytes, keepEntries);
    if (!read.Ok()) {
        session.error = Error(Kind::Damaged);
        session.error.detail = std::move(read.error);
        return session;
    }
    session.ledger = std::move(read.ledger);
    session.count = read.count;
    session.nextId = read.nextId;
    return session;
}

TLedgerFileError Save(const TLedgerPlace &place, std::string_view bytes)
{
    const TWriteResult result = WriteFileSafely(place.path, bytes);
    if (result.Ok())
        return {};
    TLedgerFileError error = Error(Kind::CannotWrite, result.systemError);
    error.shortWrite = result.status == TWriteResult::Status::ShortWrite;
    return error;
}

} // namespace

TLedgerLoad LoadLedgerFile(const TLedgerPlace &place, std::chrono::milliseconds wait)
{
    TSession session = Open(place, wait, false);
    return {std::move(session.ledger), std::move(session.error)};
}

TLedgerAdd AddLedgerEntry(const TLedgerPlace &place, TLedgerEntry entry, std::chrono::milliseconds wait)
{
    TSession session = Open(place, wait, true, false);
    if (!session.error.Ok())
        return {0, std::move(session.error)};
    if (session.nextId > kLedgerMaxId)
        return {0, Error(Kind::Full)};
    entry.id = session.nextId;
    if (entry.recorded.empty())
        entry.recorded = LedgerNow();
    // The lines read stay as they are, a hand-edited one too: it has just
    // been read without fault.
    std::string &bytes = session.bytes;
    if (session.count == 0)
        bytes = WriteLedger({});
    else if (bytes.back() != '\n')
        bytes += "\r\n";
    AppendLedgerLine(bytes, entry);
    TLedgerFileError error = Save(place, bytes);
    return {error.Ok() ? entry.id : 0, std::move(error)};
}

TLedgerFileError RemoveLedgerEntry(const TLedgerPlace &place, int id, std::chrono::milliseconds wait)
{
    TSession session = Open(place, wait, true);
    if (!session.error.Ok())
        return std::move(session.error);
    const int at = session.ledger.Find(id);
    if (at < 0)
        return Error(Kind::UnknownId);
    session.ledger.entries.erase(session.ledger.entries.begin() + at);
    return Save(place, WriteLedger(session.ledger));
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

/*
 * Builds the ledger jobs and the GBK texts around them, and finds the session's ledger place.
 * Every job goes through Do. TryNow calls it with no wait, and Run calls it again on a thread with
 * a wait the player can cancel. Each call to Do overwrites the job's results.
 */
#include "ledgerjob.h"

#include <chrono>

#include "ansicodec.h"
#include "fileaccess.h"
#include "form/kit/formkit.h"
#include "ledgerchoice.h"
#include "storetext.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

} // namespace

// Only the kind is set; every other field keeps its default.
TLedgerFileError NoPlaceError()
{
    TLedgerFileError error;
    error.kind = TLedgerFileError::Kind::NoPlace;
    return error;
}

// The default place is looked up on the first call and kept. The reference stays valid until
// Choose replaces it.
const TLedgerPlace &TLedgerChoice::Place()
{
    if (!place_)
        place_ = DefaultLedgerPlace();
    return *place_;
}

void TLedgerChoice::Choose(std::string path)
{
    // The default file named again is still the default, whose folder is
    // made when the first entry is recorded.
    const TLedgerPlace byDefault = DefaultLedgerPlace();
    if (path.empty() || path == byDefault.path)
        place_ = byDefault;
    else
        place_ = LedgerPlaceAt(std::move(path));
}

// A missing home folder gets one more hint, pointing the player to the ledger window; any other
// error gets the plain store text.
std::string LedgerErrorText(const TLedgerPlace &place, const TLedgerFileError &error)
{
    // Without a home folder the ledger window is where a file is chosen.
    if (error.kind == TLedgerFileError::Kind::NoPlace)
        return StoreErrorText(kLedgerStore, place, error) + Ansi("，请在投注记录窗口里选择文件");
    return StoreErrorText(kLedgerStore, place, error);
}

std::string LedgerWaitText(const TLedgerPlace &place)
{
    // Only the file name, without its folders, goes into the text.
    return FormatMessage(Ansi("%s 正被另一个程序使用，等待中…按 Esc 停止等待"), Ansi(FileNameOf(place.path)));
}

std::string LedgerGaveUpText(const TLedgerPlace &place, std::string_view notDone)
{
    return FormatMessage(Ansi("已停止等待 %s，%s"), {Ansi(FileNameOf(place.path)), Ansi(notDone)});
}

// The constructor is private, so std::make_unique cannot reach it; new is used instead.
std::unique_ptr<TLedgerJob> TLedgerJob::Read(TLedgerPlace place)
{
    return std::unique_ptr<TLedgerJob>(new TLedgerJob(TKind::Read, std::move(place)));
}

std::unique_ptr<TLedgerJob> TLedgerJob::Add(TLedgerPlace place, TLedgerEntry entry)
{
    std::unique_ptr<TLedgerJob> job(new TLedgerJob(TKind::Add, std::move(place)));
    job->entry_ = std::move(entry);
    return job;
}

std::unique_ptr<TLedgerJob> TLedgerJob::Remove(TLedgerPlace place, int id)
{
    std::unique_ptr<TLedgerJob> job(new TLedgerJob(TKind::Remove, std::move(place)));
    job->id_ = id;
    return job;
}

bool TLedgerJob::TryNow()
{
    // A zero wait tries the lock once. Busy is the only result that leaves the job unfinished, so
    // any other kind, Ok included, counts as done.
    Do(TLedgerWait(std::chrono::milliseconds(0)));
    return error_.kind != TLedgerFileError::Kind::Busy;
}

void TLedgerJob::Run()
{
    TLedgerWait wait;
    // Cancel sets giveUp_ on any thread, and this wait reads it between tries.
    wait.giveUp = &giveUp_;
    Do(wait);
}

void TLedgerJob::Do(const TLedgerWait &wait)
{
    switch (kind_) {
    case TKind::Read: {
        TLedgerLoad load = LoadLedgerFile(place_, wait);
        ledger_ = std::move(load.ledger);
        error_ = std::move(load.error);
        break;
    }
    case TKind::Add: {
        // A copy: a try that found the file busy leaves the entry for the next.
        const TLedgerAdd added = AddLedgerEntry(place_, entry_, wait);
        error_ = added.error;
        // id_ changes only on success; after a failure it keeps the 0 it was constructed with.
        if (error_.Ok())
            id_ = added.id;
        break;
    }
    case TKind::Remove:
        error_ = RemoveLedgerEntry(place_, id_, wait);
        break;
    }
}

} // namespace vostrel::form

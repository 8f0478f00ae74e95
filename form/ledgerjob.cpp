/*
 * Builds read, add and remove jobs on the ledger file and runs each through Do, which calls the
 * matching ledgerfile function and keeps its error, plus the ledger read or the new entry's id.
 * TryNow makes one try on the caller's thread; Run waits on the job's thread until the file is
 * free or giveUp_ ends the wait.
 */
#include "ledgerjob.h"

#include <chrono>

namespace vostrel::form {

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
    // A zero wait tries the lock once; only Busy means the job still has to Run, and any other
    // error or success is final.
    Do(TLedgerWait(std::chrono::milliseconds(0)));
    return error_.kind != TLedgerFileError::Kind::Busy;
}

void TLedgerJob::Run()
{
    TLedgerWait wait;
    // The wait watches giveUp_, so it can be ended while this thread is blocked on the lock.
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
        // id_ changes only on success; a failed add leaves it as it was.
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

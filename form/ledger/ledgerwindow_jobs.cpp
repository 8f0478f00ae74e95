// The ledger window's jobs: reading the ledger or a history on a thread when
// the file is not free at once, waiting for another program with 取消, and
// what each job's end shows.
#include "ledgerwindow.h"

#include <utility>

#include "form/kit/formkit.h"
#include "texts.h"

namespace vostrel::form {

void Tfrmledger::ShowWorking(bool working)
{
    for (TLgControl control :
         {TLgControl::btnscore, TLgControl::btnhistory, TLgControl::btnledger, TLgControl::btnremove})
        controls_.SetEnabled(control, !working);
    controls_.SetVisible(TLgControl::btncancel, working);
    view_.SetBusy(working);
    if (!working)
        controls_.SetVisible(TLgControl::barread, false);
}

void Tfrmledger::JobTick(int elapsedMs)
{
    if (!job_ || elapsedMs < kProgressAfterMs)
        return;
    controls_.SetProgress(TLgControl::barread, job_->Progress());
    controls_.SetVisible(TLgControl::barread, true);
}

void Tfrmledger::JobFinished()
{
    EndJob();
    if (drawsChanged_ && !Loading())
        ReadThen(&Tfrmledger::ScoreOrReadHistory);
}

void Tfrmledger::EndJob()
{
    if (job_) {
        HistoryRead();
        return;
    }
    if (!ledgerJob_)
        return;
    const std::unique_ptr<TLedgerJob> job = std::move(ledgerJob_);
    ShowWorking(false);
    const THandler next = std::exchange(afterRead_, nullptr);
    // An entry recorded elsewhere meanwhile may have come after this reading;
    // after a wait in vain the next reading would only wait again.
    const bool again = std::exchange(rereadAfter_, false) && !job->GaveUp() &&
                       job->Error().kind != TLedgerFileError::Kind::Busy;
    if (job->Kind() == TLedgerJob::TKind::Remove) {
        Removed(*job);
        return;
    }
    if (again) {
        ReadThen(next);
        return;
    }
    TakeLedger(job->Place(), std::move(job->Ledger()), job->Error());
    if (job->GaveUp())
        ledgerError_ = LedgerGaveUpText(job->Place(), "没有读取；按“计算”再读");
    (this->*next)();
}

void Tfrmledger::HistoryRead()
{
    const std::unique_ptr<THistoryLoad> job = std::move(job_);
    ShowWorking(false);
    if (job->Ok()) {
        ownPath_ = job->Path();
        ownHistory_ = std::move(job->History());
    } else {
        // The field goes back to the history the figures are of.
        ShowPath(TLgControl::edthistory, scoredPath_);
    }
    rereadAfter_ = false;
    ReadThen(&Tfrmledger::ShowScore); // a script may have recorded meanwhile
    if (!job->Ok() && !job->Cancelled())
        view_.ShowErrorBox(ErrorDisplayText(job->Error()));
}

void Tfrmledger::btncancelClick()
{
    if (job_)
        job_->Cancel();
    if (ledgerJob_)
        ledgerJob_->Cancel();
}

bool Tfrmledger::Escape()
{
    if (!ledgerJob_)
        return false;
    ledgerJob_->Cancel();
    return true;
}

void Tfrmledger::ReadThen(THandler next)
{
    const TLedgerPlace place = session_.LedgerPlace();
    ShowPath(TLgControl::edtledger, place.path);
    if (place.path.empty()) {
        TakeLedger(place, {}, NoPlaceError());
        (this->*next)();
        return;
    }
    std::unique_ptr<TLedgerJob> job = TLedgerJob::Read(place);
    if (job->TryNow()) {
        TakeLedger(place, std::move(job->Ledger()), job->Error());
        (this->*next)();
        return;
    }
    afterRead_ = next;
    Wait(std::move(job));
}

void Tfrmledger::Wait(std::unique_ptr<TLedgerJob> job)
{
    // What is shown stays, as it was read, until the job ends.
    ledgerJob_ = std::move(job);
    ShowWorking(true);
    controls_.SetText(TLgControl::lblstatus, LedgerWaitText(ledgerJob_->Place()));
    view_.StartJob(*ledgerJob_);
}

void Tfrmledger::TakeLedger(const TLedgerPlace &place, TLedger ledger, const TLedgerFileError &error)
{
    KeepSelection();
    table_.Set(nullptr, nullptr);
    ledgerData_ = std::move(ledger);
    ledgerError_ = LedgerErrorText(place, error);
}

} // namespace vostrel::form

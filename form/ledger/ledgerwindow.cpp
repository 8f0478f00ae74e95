// The ledger window's handlers, what it shows of the ledger and its score,
// and the selection it keeps; its jobs and their waits are
// ledgerwindow_jobs.cpp.
#include "ledgerwindow.h"

#include <algorithm>
#include <utility>

#include "ansicodec.h"
#include "form/kit/formkit.h"
#include "form/session/runmemory.h"
#include "texts.h"
#include "verdict.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

} // namespace

Tfrmledger::Tfrmledger(TLedgerView &view, TControlView &controls, TSession &session)
    : TGuardedForm(view), view_(view), controls_(controls), session_(session)
{
    session_.Listen(this, [this](TSessionChange change) {
        if (change == TSessionChange::LedgerEntries)
            Guarded(&Tfrmledger::LedgerChanged);
        else if (change == TSessionChange::Draws)
            Guarded(&Tfrmledger::DrawsChanged);
    });
}

Tfrmledger::~Tfrmledger()
{
    session_.Unlisten(this);
    // A job still running is told to stop, and the front end waits for its
    // thread before the form goes.
    btncancelClick();
}

void Tfrmledger::ControlEvent(TLgControl control)
{
    if (const auto handler = LgEntry(control).handler)
        Guarded(handler);
}

void Tfrmledger::FormCreate()
{
    for (std::size_t i = 0; i < kLgControlCount; ++i) {
        const TControlEntry &entry = LgEntry(static_cast<TLgControl>(i));
        if (entry.kind == TControlKind::Label || entry.kind == TControlKind::Button)
            controls_.SetText(static_cast<TLgControl>(i), Ansi(entry.text));
    }
    controls_.SetVisible(TLgControl::barread, false);
    controls_.SetVisible(TLgControl::btncancel, false);
    ShowPath(TLgControl::edtledger, session_.LedgerPlace().path);
    btnscoreClick();
}

void Tfrmledger::btnledgerClick()
{
    if (Loading())
        return;
    if (const std::optional<std::string> path =
            view_.AskLedgerFile(DialogFolderOf(session_.LedgerPlace().path))) {
        session_.ChooseLedger(*path);
        ShowPath(TLgControl::edtledger, *path);
        btnscoreClick();
    }
}

void Tfrmledger::btnhistoryClick()
{
    if (Loading())
        return;
    std::string folder = DialogFolderOf(HistoryFieldPath());
    if (const std::optional<std::string> path = view_.AskHistoryFile(folder)) {
        ShowPath(TLgControl::edthistory, *path);
        btnscoreClick();
    }
}

std::string Tfrmledger::FieldPath(TLgControl field) const
{
    // The fields hold GBK; a path chosen in a dialog may hold characters GBK
    // lacks, so while a field still shows the path put there, that path
    // itself is taken, not the "?" the field has for them.
    const std::string text(Trim(controls_.Text(field)));
    const std::string &shown = field == TLgControl::edtledger ? shownLedger_ : shownHistory_;
    if (!shown.empty() && text == Ansi(shown))
        return shown;
    return AnsiToUtf8(text);
}

void Tfrmledger::ShowPath(TLgControl field, const std::string &path)
{
    (field == TLgControl::edtledger ? shownLedger_ : shownHistory_) = path;
    controls_.SetText(field, Ansi(path));
}

std::string Tfrmledger::HistoryFieldPath() const
{
    return FieldPath(TLgControl::edthistory);
}

void Tfrmledger::btnscoreClick()
{
    if (Loading())
        return;
    // A path typed into the ledger field is the file from now on; an empty
    // field goes back to the default.
    const std::string typed = FieldPath(TLgControl::edtledger);
    if (typed != session_.LedgerPlace().path)
        session_.ChooseLedger(typed);
    ReadThen(&Tfrmledger::ScoreOrReadHistory);
}

void Tfrmledger::ScoreOrReadHistory()
{
    // The history named in the field is read unless it is the one already
    // read here or the back-test's. An empty field takes the back-test's,
    // else the program's draws once there are any.
    std::string wanted = HistoryFieldPath();
    const std::string &shared = session_.HistoryPath();
    const THistory *backtest = session_.History();
    if (wanted.empty() && backtest) {
        ShowPath(TLgControl::edthistory, shared);
    } else if (wanted.empty() && session_.HasDraws()) {
        wanted = session_.DrawsPlace().path;
        ShowPath(TLgControl::edthistory, wanted);
    }
    // A copy of the draws read before they changed, here or by the
    // back-test, is read afresh.
    const bool stale = std::exchange(drawsChanged_, false) && wanted == session_.DrawsPlace().path;
    if (!wanted.empty() && (stale || (wanted != ownPath_ && !(backtest && wanted == shared)))) {
        job_ = std::make_unique<THistoryLoad>(wanted);
        ShowWorking(true);
        view_.StartJob(*job_);
        return;
    }
    ShowScore();
}

void Tfrmledger::LedgerChanged()
{
    // The job's end reads the ledger again.
    if (Loading()) {
        rereadAfter_ = true;
        return;
    }
    ReadThen(&Tfrmledger::ShowScore);
}

void Tfrmledger::DrawsChanged()
{
    // Only a score of the program's draws, or one that has no history yet,
    // is out of date.
    const std::string wanted = HistoryFieldPath();
    if (!wanted.empty() && wanted != session_.DrawsPlace().path)
        return;
    drawsChanged_ = true;
    // Otherwise the job's end reads them.
    if (!Loading())
        ReadThen(&Tfrmledger::ScoreOrReadHistory);
}

void Tfrmledger::PricesChanged()
{
    if (!Loading())
        ShowScore();
}

void Tfrmledger::grdentriesHeaderClick(int column)
{
    KeepSelection();
    table_.HeaderClicked(column);
    controls_.Refresh(TLgControl::grdentries);
    Reselect();
}

void Tfrmledger::KeepSelection()
{
    // Only a table that stands for the ledger knows which entry a row is.
    if (table_.Rows() == 0)
        return;
    const int row = controls_.SelectedRow(TLgControl::grdentries);
    keptId_ = row >= 0 && row < table_.Rows()
                  ? ledgerData_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))].id
                  : 0;
}

void Tfrmledger::Reselect()
{
    const int id = std::exchange(keptId_, 0);
    if (id == 0)
        return;
    for (int row = 0; row < table_.Rows(); ++row)
        if (ledgerData_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))].id == id) {
            controls_.SelectRow(TLgControl::grdentries, row);
            return;
        }
}

void Tfrmledger::btnremoveClick()
{
    if (Loading())
        return;
    const int row = controls_.SelectedRow(TLgControl::grdentries);
    if (row < 0 || row >= table_.Rows()) {
        view_.ShowMessage(Ansi("先在列表里选中要删除的记录。"));
        return;
    }
    const TLedgerEntry &entry = ledgerData_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))];
    const int id = entry.id;
    const std::string question =
        FormatMessage(Ansi(entry.group ? "删除编号 %s 的记录（第 %s 期，组选 %s 组）？删除后不能恢复。"
                                       : "删除编号 %s 的记录（第 %s 期，直选 %s 注）？删除后不能恢复。"),
                      {std::to_string(id), entry.issue, std::to_string(entry.Count())});
    if (!view_.AskYesNo(question))
        return;
    std::unique_ptr<TLedgerJob> job = TLedgerJob::Remove(session_.LedgerPlace(), id);
    if (job->TryNow())
        Removed(*job);
    else
        Wait(std::move(job));
}

void Tfrmledger::Removed(const TLedgerJob &job)
{
    using K = TLedgerFileError::Kind;
    const TLedgerFileError &error = job.Error();
    if (job.GaveUp()) {
        ShowScore(); // the prices may have changed meanwhile
        controls_.SetText(TLgControl::lblstatus, LedgerGaveUpText(job.Place(), "没有删除"));
        return;
    }
    // The file as it now stands; unless it was busy all along, when reading
    // it would only wait again and what is shown is still what it holds.
    if (error.kind != K::Busy)
        ReadThen(&Tfrmledger::ShowScore);
    if (!error.Ok())
        throw TAppError(LedgerErrorText(job.Place(), error));
}

TLedgerPrices Tfrmledger::Prices() const
{
    return {controls_.Number(TLgControl::spnprice), controls_.Number(TLgControl::spnprize),
            controls_.Number(TLgControl::spnpair), controls_.Number(TLgControl::spndistinct)};
}

const THistory *Tfrmledger::History(std::string &path)
{
    const std::string wanted = HistoryFieldPath();
    if (!ownPath_.empty() && (wanted.empty() || wanted == ownPath_)) {
        path = ownPath_;
        return &ownHistory_;
    }
    path = session_.HistoryPath();
    return session_.History();
}

void Tfrmledger::ShowScore()
{
    KeepSelection();
    table_.Set(nullptr, nullptr);
    const TLedgerPrices prices = Prices();
    std::string historyPath;
    const THistory *history = History(historyPath);
    static const THistory kNoDraws;
    score_ = ScoreLedger(ledgerData_, history ? *history : kNoDraws, prices);
    scoredPath_ = history ? historyPath : std::string();
    table_.Set(&ledgerData_, &score_);
    controls_.Refresh(TLgControl::grdentries);
    Reselect();
    controls_.SetEnabled(TLgControl::btnremove, !ledgerData_.entries.empty());

    if (!ledgerError_.empty()) {
        controls_.SetText(TLgControl::lblsummary, ledgerError_);
        controls_.SetHint(TLgControl::lblsummary, {});
        controls_.SetText(TLgControl::lblstatus, ledgerError_);
        return;
    }
    std::string summary;
    if (ledgerData_.entries.empty())
        summary = Ansi("还没有投注记录。在主窗口缩水后，右键结果框选“记入投注记录…”（Ctrl+R）"
                       "，把买下的号码记进来。\n\n");
    else if (!history)
        summary = Ansi("选择开奖历史文件，就能算出每条记录是否中奖。\n\n");
    summary += std::string(Trim(LedgerScoreSummary(score_, prices)));
    controls_.SetText(TLgControl::lblsummary, summary);
    // The plain words are in the summary; the test's figures behind them here.
    controls_.SetHint(TLgControl::lblsummary,
                      score_.scored > 0 ? LedgerVerdict(score_).detail : std::string());
    // The fields above name both files in full, the history field the one
    // the figures are of; this line stays short enough to be read whole in
    // the smallest window, whatever the files are called.
    std::string status = FormatMessage(Ansi("共 %s 条记录"), std::to_string(ledgerData_.entries.size()));
    if (history)
        status += FormatMessage(Ansi("，对照 %s 期开奖"), std::to_string(history->draws.size()));
    controls_.SetText(TLgControl::lblstatus, status);
}

} // namespace vostrel::form

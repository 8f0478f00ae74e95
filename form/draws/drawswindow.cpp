// The draws window's behaviour: every change a job on the draws file, tried
// at once and waited for on a thread only while another program holds it.
#include "drawswindow.h"

#include <utility>

#include "ansicodec.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    // Turns the UTF-8 literals of this file into the GBK that the view shows.
    return Utf8ToAnsi(utf8);
}

} // namespace

Tfrmdraws::Tfrmdraws(TDrawsView &view, TControlView &controls, TSession &session)
    : TGuardedForm(view), view_(view), controls_(controls), session_(session)
{
    // Only draws changes matter to this window. They go through Guarded, as control events do,
    // because DrawsChanged can throw from Place().
    session_.Listen(this, [this](TSessionChange change) {
        if (change == TSessionChange::Draws)
            Guarded(&Tfrmdraws::DrawsChanged);
    });
}

Tfrmdraws::~Tfrmdraws()
{
    // Unlistening first stops the session from calling back into a window being destroyed. A job
    // still waiting is told to stop.
    session_.Unlisten(this);
    if (job_)
        job_->Cancel();
}

void Tfrmdraws::ControlEvent(TDwControl control)
{
    // Controls whose entry has no handler, such as labels and fields, do nothing here.
    if (const auto handler = DwEntry(control).handler)
        Guarded(handler);
}

TDrawsPlace Tfrmdraws::Place() const
{
    // With no path there is nothing to lock, so this throws a TAppError before any job is made.
    // Every Start below gets its place from here.
    const TDrawsPlace place = session_.DrawsPlace();
    if (place.path.empty()) {
        TDrawsFileError error;
        error.kind = TDrawsFileError::Kind::NoPlace;
        throw TAppError(DrawsErrorText(place, error));
    }
    return place;
}

void Tfrmdraws::FormCreate()
{
    ShowWaiting(false);
    controls_.SetVisible(TDwControl::btngaps, false);
    // The table is pointed at draws_ before the first read, so it shows zero rows until the read
    // ends.
    table_.Set(&draws_);
    Start(TDrawsJob::Read(Place()));
    controls_.Focus(TDwControl::edtdraw);
}

void Tfrmdraws::DrawsChanged()
{
    // Only one job runs at a time. A change that arrives while one waits is remembered, and the
    // reread happens once a read job finishes.
    if (job_) {
        rereadAfter_ = true;
        return;
    }
    Start(TDrawsJob::Read(Place()));
}

void Tfrmdraws::btnaddClick()
{
    // Nothing starts while a job waits.
    if (job_)
        return;
    const TTypedDraw typed =
        ReadTypedDraw(controls_.Text(TDwControl::edtissue), controls_.Text(TDwControl::edtdraw),
                      controls_.Text(TDwControl::edtdate));
    if (!typed.Ok()) {
        view_.ShowErrorBox(typed.error);
        static constexpr TDwControl kField[] = {TDwControl::edtissue, TDwControl::edtdraw,
                                                TDwControl::edtdate};
        // The array follows TDrawField's order of Issue, Draw, Date, so the field's value indexes
        // its edit box.
        controls_.Focus(kField[static_cast<int>(typed.field)]);
        return;
    }
    keep_ = typed.entry.number;
    // The note is checked against the draws held before the add. Finished shows it only if the
    // draw was really added.
    dateNote_ = DateOrderNote(draws_, typed.entry);
    Start(TDrawsJob::Add(Place(), typed.entry));
}

void Tfrmdraws::btnpasteClick()
{
    if (job_)
        return;
    std::string text = view_.ClipboardText();
    // A clipboard that holds only blanks and line breaks counts as empty.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        view_.ShowMessage(Ansi("剪贴板里没有文字。先在开奖网页上选中开奖号码并复制，再按“粘贴”。"));
        return;
    }
    Start(TDrawsJob::ImportText(Place(), std::move(text)));
}

void Tfrmdraws::btnimportClick()
{
    if (job_)
        return;
    const std::optional<std::string> path = view_.AskImportFile(folder_);
    if (!path)
        return;
    // The dialog opens in the chosen file's folder next time.
    folder_ = DialogFolderOf(*path);
    Start(TDrawsJob::ImportFile(Place(), *path));
}

void Tfrmdraws::btnremoveClick()
{
    if (job_)
        return;
    const int row = controls_.SelectedRow(TDwControl::grddraws);
    if (row < 0 || row >= table_.Rows()) {
        view_.ShowMessage(Ansi("先在表中选择要删除的一期"));
        return;
    }
    const TDrawEntry draw = draws_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))];
    if (!view_.AskYesNo(RemoveDrawQuestion(draw)))
        return;
    // The row that takes its place stays selected.
    const int next = row + 1 < table_.Rows() ? row + 1 : row - 1;
    keep_ = next >= 0 ? draws_.entries[static_cast<std::size_t>(table_.EntryOfRow(next))].number : -1;
    Start(TDrawsJob::Remove(Place(), draw));
}

void Tfrmdraws::btngapsClick()
{
    if (!gaps_.empty())
        view_.ShowMessage(gaps_);
}

void Tfrmdraws::btncancelClick()
{
    if (job_)
        job_->Cancel();
}

bool Tfrmdraws::Escape()
{
    if (!job_)
        return false;
    job_->Cancel();
    return true;
}

void Tfrmdraws::grddrawsHeaderClick(int column)
{
    const int row = controls_.SelectedRow(TDwControl::grddraws);
    const std::int64_t issue = row >= 0 && row < table_.Rows()
                                   ? draws_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))].number
                                   : -1;
    table_.HeaderClicked(column);
    controls_.Refresh(TDwControl::grddraws);
    if (issue >= 0)
        controls_.SelectRow(TDwControl::grddraws, table_.RowOfIssue(issue));
}

void Tfrmdraws::Start(std::unique_ptr<TDrawsJob> job)
{
    // When the lock is free, the job ends here. It is destroyed with the parameter when Start
    // returns, and job_ stays null. Otherwise job_ owns it, the view runs it on a thread, and
    // JobFinished follows.
    if (job->TryNow()) {
        Finished(*job);
        return;
    }
    job_ = std::move(job);
    ShowWaiting(true);
    controls_.SetText(TDwControl::lblresult, job_->WaitText());
    view_.StartJob(*job_);
}

void Tfrmdraws::JobFinished()
{
    if (!job_)
        return;
    // Moving the job out of job_ first means Waiting() is false during Finished, so a pending
    // reread there can start a new job.
    const std::unique_ptr<TDrawsJob> job = std::move(job_);
    ShowWaiting(false);
    controls_.SetText(TDwControl::lblresult, {});
    Finished(*job);
}

void Tfrmdraws::Finished(TDrawsJob &job)
{
    if (job.Kind() == TDrawsJob::TKind::Read) {
        Take(job);
        // std::exchange hands back the flag and clears it in one step.
        if (std::exchange(rereadAfter_, false))
            DrawsChanged();
        return;
    }
    // An add that added nothing, such as a draw already held, does not count as a change. A
    // successful remove always does.
    const bool changed = job.Ok() && (job.Change().added > 0 || job.Kind() == TDrawsJob::TKind::Remove);
    // The note is cleared whatever the outcome, so it cannot attach itself to a later add.
    const std::string note = std::exchange(dateNote_, {});
    controls_.SetText(TDwControl::lblresult, changed && job.Kind() == TDrawsJob::TKind::Add && !note.empty()
                                                 ? job.ResultText() + Ansi("；") + note
                                                 : job.ResultText());
    // A job given up on only shows its result line, with no box.
    if (!job.Ok() && !job.GaveUp()) {
        // A conflict or a file fault: the box makes sure it is read, and the
        // file stands as it was.
        view_.ShowErrorBox(job.ResultText());
        if (job.Kind() == TDrawsJob::TKind::Add)
            controls_.Focus(TDwControl::edtdraw); // the draw is what clashes
    }
    if (changed) {
        if (job.Kind() == TDrawsJob::TKind::Add) {
            controls_.SetText(TDwControl::edtdraw, {});
            controls_.Focus(TDwControl::edtdraw);
        }
        // Every window that uses the draws reads them again, this one too.
        session_.DrawsWritten();
    }
}

void Tfrmdraws::Take(TDrawsJob &job)
{
    const int row = controls_.SelectedRow(TDwControl::grddraws);
    // When no issue was chosen by add or remove, the selected row's draw is the one to find again.
    if (keep_ < 0 && row >= 0 && row < table_.Rows())
        keep_ = draws_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))].number;
    if (job.GaveUp()) {
        // What was shown still stands: nothing was read.
        controls_.SetText(TDwControl::lblstatus, job.ResultText());
        keep_ = -1;
        return;
    }
    if (!job.Ok()) {
        draws_ = {};
        table_.Set(&draws_);
        controls_.Refresh(TDwControl::grddraws);
        gaps_.clear();
        // The line may be too narrow for a long path: the tip holds it all.
        controls_.SetHint(TDwControl::lblstatus, job.ResultText());
        controls_.SetVisible(TDwControl::btngaps, false);
        controls_.SetText(TDwControl::lblstatus, job.ResultText());
        keep_ = -1;
        return;
    }
    draws_ = std::move(job.Draws());
    const int column = table_.SortColumn();
    const bool ascending = table_.Ascending();
    table_.Set(&draws_);
    table_.Sort(column, ascending);
    controls_.Refresh(TDwControl::grddraws);
    // The gaps go to the status line's tooltip and the 缺期… box. The button shows only when there
    // are gaps.
    const TDrawsStatus status = DrawsStatusOf(CheckDraws(draws_));
    gaps_ = status.gaps;
    controls_.SetText(TDwControl::lblstatus, status.line);
    controls_.SetHint(TDwControl::lblstatus, gaps_);
    controls_.SetVisible(TDwControl::btngaps, !gaps_.empty());
    // Each successful read refills the issue and date fields, replacing what was typed there.
    const TDrawProposal proposal = ProposedDraw(draws_, view_.Today());
    controls_.SetText(TDwControl::edtissue, proposal.issue);
    controls_.SetText(TDwControl::edtdate, proposal.date);
    if (keep_ >= 0)
        if (const int at = table_.RowOfIssue(keep_); at >= 0)
            controls_.SelectRow(TDwControl::grddraws, at);
    // Cleared on every path, so a later read never reselects a stale issue.
    keep_ = -1;
}

void Tfrmdraws::ShowWaiting(bool waiting)
{
    // The grid and 缺期… stay usable while waiting. Only the fields and the buttons that start jobs
    // are disabled.
    for (TDwControl control :
         {TDwControl::edtissue, TDwControl::edtdate, TDwControl::edtdraw, TDwControl::btnadd,
          TDwControl::btnpaste, TDwControl::btnimport, TDwControl::btnremove})
        controls_.SetEnabled(control, !waiting);
    controls_.SetVisible(TDwControl::btncancel, waiting);
}

} // namespace vostrel::form

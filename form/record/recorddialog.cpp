// Recording the results box as a bet: the small dialog's table, layout and
// handlers, and the issue it proposes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ansicodec.h"
#include "form/kit/formkit.h"
#include "form/session/historyload.h"
#include "form/session/runmemory.h"
#include "recorddialog.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

constexpr TControlEntry Entry(TRcControl c)
{
    using enum TRcControl;
    using enum TControlKind;
    // clang-format off
    switch (c) {
    case lblwhat:     return {c, "lblwhat",     Label,  "", nullptr, kWraps | kAtTop};
    case lblissue:    return {c, "lblissue",    Label,  "期号："};
    case edtissue:    return {c, "edtissue",    Field,  "如 2026123", On<&Tfrmrecord::Changed>};
    case lblmultiple: return {c, "lblmultiple", Label,  "倍数："};
    case spnmultiple: return {c, "spnmultiple", Number, "", On<&Tfrmrecord::Changed>, 0, {1, kLedgerMaxMultiple, 1, 1, 0, " 倍", ""}};
    case lblcost:     return {c, "lblcost",     Label,  ""};
    case lblstate:    return {c, "lblstate",    Label,  ""};
    case btnok:       return {c, "btnok",       Button, "记入", On<&Tfrmrecord::btnokClick>, kDefault};
    case btncancel:   return {c, "btncancel",   Button, "取消", On<&Tfrmrecord::btncancelClick>};
    }
    // clang-format on
    throw "a control without an entry"; // not a constant: fails the build
}

constexpr std::array<TControlEntry, kRcControlCount> kRcTable = TableOf<TRcControl, kRcControlCount>(Entry);

} // namespace

const TControlEntry &RcEntry(TRcControl control)
{
    return kRcTable[static_cast<std::size_t>(control)];
}

std::array<TRect, kRcControlCount> RecordLayout(int dpi)
{
    using enum TRcControl;
    const auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
    std::array<TRect, kRcControlCount> at{};
    const auto place = [&](TRcControl c, int left, int top, int width, int height) {
        at[static_cast<std::size_t>(c)] = {px(left), px(top), px(width), px(height)};
    };
    // clang-format off
    place(lblwhat,     12,  10, 376, 48);
    place(lblissue,    12,  70,  64, 20);
    place(edtissue,    80,  66, 140, 23);
    place(lblmultiple, 12, 102,  64, 20);
    place(spnmultiple, 80,  98, 140, 23);
    place(lblcost,    232, 102, 156, 20);
    place(lblstate,    12, 130, 376, 20);
    place(btnok,      196, 160,  92, 25);
    place(btncancel,  296, 160,  92, 25);
    // clang-format on
    return at;
}

std::string RecordWhatText(const TLedgerEntry &entry)
{
    return FormatMessage(Ansi("%s %s %s，就是结果框里现在的号码。\n%s"),
                         {Ansi(entry.group ? "组选" : "直选"), std::to_string(entry.Count()),
                          Ansi(entry.group ? "组" : "注"), LedgerInputsText(entry)});
}

Tfrmrecord::Tfrmrecord(TRecordView &view, TControlView &controls, TSession &session, TRecordDraft draft)
    : TGuardedForm(view), view_(view), controls_(controls), session_(session), draft_(std::move(draft))
{
}

Tfrmrecord::~Tfrmrecord()
{
    if (job_)
        job_->Cancel();
    if (proposal_)
        proposal_->Cancel();
}

void Tfrmrecord::ControlEvent(TRcControl control)
{
    if (const auto handler = RcEntry(control).handler)
        Guarded(handler);
}

void Tfrmrecord::FormCreate()
{
    controls_.SetText(TRcControl::lblwhat, RecordWhatText(draft_.entry));
    controls_.SetText(TRcControl::edtissue, draft_.proposedIssue);
    controls_.SetNumber(TRcControl::spnmultiple, std::clamp(draft_.entry.multiple, 1, kLedgerMaxMultiple));
    Changed();
    controls_.Focus(TRcControl::edtissue);
    // The player who adds each day's draw never has to type the issue. A
    // back-test's history that does not end with the draw filtered (read
    // before the newest draw was added, or another file) gives none: the
    // program's draws are read then too.
    if (!draft_.proposedIssue.empty() || !session_.HasDraws())
        return;
    proposal_ = std::make_unique<TNewestDrawLoad>(session_.DrawsPlace());
    controls_.SetText(TRcControl::lblstate, Ansi("正在从开奖数据推算期号…"));
    view_.StartJob(*proposal_);
}

void Tfrmrecord::ProposalRead()
{
    const std::unique_ptr<TNewestDrawLoad> job = std::move(proposal_);
    controls_.SetText(TRcControl::lblstate, {});
    if (recordPending_) {
        // The player's own issue is recorded now that the reading is over.
        recordPending_ = false;
        ShowWaiting(false);
        btnokClick();
        return;
    }
    // What the player typed meanwhile stays; a file that cannot be read
    // leaves the field for the player, as one without draws does.
    if (job->Cancelled() || !job->Error().Ok() || !Trim(controls_.Text(TRcControl::edtissue)).empty())
        return;
    const std::string &previous = draft_.entry.previous;
    const int prev = previous.size() == 3
                         ? (previous[0] - '0') * 100 + (previous[1] - '0') * 10 + (previous[2] - '0')
                         : -1;
    const std::string issue = ProposedIssue(job->Newest(), prev);
    if (!issue.empty()) {
        controls_.SetText(TRcControl::edtissue, issue);
        controls_.Focus(TRcControl::edtissue);
    }
}

void Tfrmrecord::Changed()
{
    const int multiple = static_cast<int>(controls_.Number(TRcControl::spnmultiple));
    controls_.SetText(TRcControl::lblcost,
                      FormatMessage(Ansi("共 %s 元"), Yuan(draft_.entry.Count() * kTicketPrice * multiple)));
}

void Tfrmrecord::btnokClick()
{
    if (job_ || recordPending_)
        return; // the entry is being recorded already
    const std::string issue(Trim(controls_.Text(TRcControl::edtissue)));
    if (issue.empty() && proposal_) {
        controls_.SetText(TRcControl::lblstate, Ansi("正在推算期号，请稍候，或自己输入期号"));
        controls_.Focus(TRcControl::edtissue);
        return;
    }
    if (!IsLedgerIssue(issue)) {
        view_.ShowErrorBox(Ansi("期号只用数字，如 2026123"));
        controls_.Focus(TRcControl::edtissue);
        return;
    }
    if (proposal_) {
        // One job at a time: the reading is stopped, and the entry recorded
        // once it has.
        proposal_->Cancel();
        recordPending_ = true;
        ShowWaiting(true);
        return;
    }
    TLedgerEntry entry = draft_.entry;
    entry.issue = issue;
    entry.multiple =
        std::clamp(static_cast<int>(controls_.Number(TRcControl::spnmultiple)), 1, kLedgerMaxMultiple);
    const TLedgerPlace place = session_.LedgerPlace();
    if (place.path.empty())
        throw TAppError(LedgerErrorText(place, NoPlaceError()));
    std::unique_ptr<TLedgerJob> job = TLedgerJob::Add(place, std::move(entry));
    controls_.SetText(TRcControl::lblstate, {});
    if (job->TryNow()) {
        Recorded(*job);
        return;
    }
    job_ = std::move(job);
    ShowWaiting(true);
    controls_.SetText(TRcControl::lblstate, LedgerWaitText(place));
    view_.StartJob(*job_);
}

void Tfrmrecord::Recorded(const TLedgerJob &job)
{
    if (!job.Error().Ok())
        throw TAppError(LedgerErrorText(job.Place(), job.Error()));
    id_ = job.Id();
    session_.LedgerWritten();
    view_.CloseDialog();
}

void Tfrmrecord::ShowWaiting(bool waiting)
{
    // 取消 stays: it is how the player stops waiting. The focus is not put
    // on it, lest Enter pressed twice record and then give up.
    for (TRcControl control : {TRcControl::edtissue, TRcControl::spnmultiple, TRcControl::btnok})
        controls_.SetEnabled(control, !waiting);
    if (!waiting)
        controls_.Focus(TRcControl::edtissue);
}

void Tfrmrecord::JobFinished()
{
    if (proposal_) {
        ProposalRead();
        return;
    }
    if (!job_)
        return;
    const std::unique_ptr<TLedgerJob> job = std::move(job_);
    ShowWaiting(false);
    if (job->GaveUp()) {
        controls_.SetText(TRcControl::lblstate, LedgerGaveUpText(job->Place(), "没有记入"));
        return;
    }
    controls_.SetText(TRcControl::lblstate, {});
    Recorded(*job);
}

void Tfrmrecord::btncancelClick()
{
    // The first press stops the wait; the dialog then says what became of
    // the entry, and the next press closes it.
    if (job_) {
        job_->Cancel();
        return;
    }
    if (recordPending_) {
        recordPending_ = false;
        ShowWaiting(false);
        controls_.SetText(TRcControl::lblstate, Ansi("没有记入"));
        return;
    }
    if (proposal_)
        proposal_->Cancel();
    view_.CloseDialog();
}

} // namespace vostrel::form

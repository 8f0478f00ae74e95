#include "u_main.h"

#include <algorithm>

#include "ansicodec.h"
#include "drawsfile.h"
#include "form/record/recorddialog.h"
#include "form/session/drawsjob.h"
#include "form/session/historyload.h"
#include "texts.h"

namespace vostrel::form {

TNumTable numtable;

namespace {

class TBusy {
public:
    explicit TBusy(TView &view) : view_(view) { view_.SetBusy(true); }
    ~TBusy() { view_.SetBusy(false); }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    TView &view_;
};

} // namespace

std::string WindowButtonHint(const TWindowRow &row)
{
    return std::string(row.purpose) + "（" + Shortcut(row.window) + "）";
}

void OpenRecordDialog(Tfrmmain &form)
{
    form.RecordClick();
}

namespace {

// What a control's event runs: a button's press, a field's change, and
// separately a mouse click into a field.
struct TEvents {
    void (Tfrmmain::*event)() = nullptr;
    void (Tfrmmain::*click)() = nullptr;
};

TEvents EventsOf(TControl control)
{
    switch (control) {
    case TControl::btnfilt:
        return {&Tfrmmain::btnfiltClick};
    case TControl::btnsave:
        return {&Tfrmmain::btnsaveClick};
    case TControl::btncopy:
        return {&Tfrmmain::btncopyClick};
    case TControl::btnclose:
        return {&Tfrmmain::btncloseClick};
    case TControl::edtcode:
        return {&Tfrmmain::edtcodeChange, &Tfrmmain::edtcodeClick};
    case TControl::edtdj:
        return {&Tfrmmain::edtdjChange};
    case TControl::edtreima:
        return {nullptr, &Tfrmmain::edtreimaClick};
    case TControl::edtdanma:
        return {nullptr, &Tfrmmain::edtdanmaClick};
    default:
        return {};
    }
}

} // namespace

Tfrmmain::Tfrmmain(TView &view, TControlView &controls, TSession &session)
    : TGuardedForm(view), view_(view), controls_(controls), session_(session)
{
}

Tfrmmain::~Tfrmmain()
{
    if (latest_)
        latest_->Cancel();
}

void Tfrmmain::ControlEvent(TControl control)
{
    if (const auto handler = EventsOf(control).event)
        Guarded(handler);
}

void Tfrmmain::ControlClick(TControl control)
{
    if (const auto handler = EventsOf(control).click)
        Guarded(handler);
}

void Tfrmmain::SetText(TControl control, std::string_view ansiText)
{
    if (controls_.Text(control) != ansiText)
        controls_.SetText(control, ansiText);
}

void Tfrmmain::FormCreate()
{
    BuildNumTable(numtable);
    // A damaged file costs the player the choice, never the program.
    if (const std::string damaged = session_.Play().Load(view_.PlayFilePath()); !damaged.empty())
        view_.ShowMessage(damaged);
}

void Tfrmmain::btnfiltClick()
{
    // 过滤 is 取消 while the latest draw is read.
    if (latest_) {
        latest_->Cancel();
        return;
    }
    const std::string draw = controls_.Text(TControl::edtcode);
    const TDrawParse parse = ParseDraw(draw);
    if (parse.status == TDrawParse::Status::NotThreeDigit) {
        view_.ShowMessage(msg::kEnterDraw);
        SetText(TControl::edtcode, {});
        controls_.Focus(TControl::edtcode);
        return;
    }
    if (parse.status == TDrawParse::Status::BadCharacter)
        throw TAppError(parse.ErrorText());

    TBusy busy(view_);
    const std::string kill = controls_.Text(TControl::edtreima);
    const std::string banker = controls_.Text(TControl::edtdanma);
    const TPlayChoice &play = session_.PlayChoice();
    FilterNumbers(numtable, parse.digits, kill, banker, play.conditions);
    // In group play the box lists groups, and the count is of them: each is one ticket.
    std::optional<TGroupResult> groups;
    TResult result;
    boxGroups_ = play.group;
    if (play.group) {
        groups = MakeGroupText(numtable);
        result = {groups->text, groups->count};
    } else {
        result = MakeResultText(numtable);
    }
    SetText(TControl::memcode, result.text);
    SetText(TControl::lbljushu, PlayCountCaption(result.count, play));
    runMemory_.Remember(parse.digits, kill, banker, play);
    lastRun_ = TLastRun{parse.digits[0] * 100 + parse.digits[1] * 10 + parse.digits[2], kill, banker, play};
    controls_.SetHint(TControl::lbljushu, runMemory_.CountHint(result.count, groups ? &*groups : nullptr));
    btncopyClick();
    SetText(TControl::lblkj, PrevDrawCaption(draw));
    SetText(TControl::edtreima, {});
    SetText(TControl::edtdanma, {});
    SetText(TControl::edtcode, {});
    controls_.Focus(TControl::edtcode);
}

void Tfrmmain::LatestDrawClick()
{
    if (latest_)
        return; // being read already
    latest_ = std::make_unique<TNewestDrawLoad>(session_.DrawsPlace());
    ShowWaiting(true);
    view_.StartJob(*latest_);
}

void Tfrmmain::ShowWaiting(bool waiting)
{
    if (waiting) {
        captionBefore_ = controls_.Text(TControl::lbljushu);
        SetText(TControl::lbljushu, Utf8ToAnsi("正在读开奖数据…"));
        SetText(TControl::btnfilt, Utf8ToAnsi("取消"));
        controls_.SetHint(TControl::btnfilt, Utf8ToAnsi("停止读开奖数据，不过滤"));
        return;
    }
    SetText(TControl::lbljushu, captionBefore_);
    SetText(TControl::btnfilt, Utf8ToAnsi(Entry(TControl::btnfilt).text));
    controls_.SetHint(TControl::btnfilt, {});
}

void Tfrmmain::JobTick()
{
    if (!latest_ || !latest_->Waiting() || latest_->Cancelled())
        return;
    // The caption is narrow; the button's hint names the file.
    SetText(TControl::lbljushu, Utf8ToAnsi("开奖数据被占用，等待…"));
    controls_.SetHint(TControl::btnfilt,
                      FormatMessage(Utf8ToAnsi("%s 正被另一个程序使用，等待中…按“取消”停止等待，不过滤"),
                                    Utf8ToAnsi(FileNameOf(latest_->Place().path))));
}

void Tfrmmain::JobFinished()
{
    if (!latest_)
        return;
    const std::unique_ptr<TNewestDrawLoad> job = std::move(latest_);
    ShowWaiting(false);
    if (job->Cancelled())
        return; // the player pressed 取消: nothing to say
    if (!job->Error().Ok())
        throw TAppError(DrawsErrorText(job->Place(), job->Error()));
    if (job->Newest().draws.empty()) {
        view_.ShowMessage(FormatMessage(Utf8ToAnsi("还没有开奖数据。按 %s 打开%s窗口，添加或粘贴开奖号码。"),
                                        {Shortcut(TWindow::Draws), Utf8ToAnsi(Row(TWindow::Draws).name)}));
        return;
    }
    const TPrevDigits &digits = job->Newest().draws.back().digits;
    SetText(TControl::edtcode,
            std::string{static_cast<char>('0' + digits[0]), static_cast<char>('0' + digits[1]),
                        static_cast<char>('0' + digits[2])});
    btnfiltClick();
}

void Tfrmmain::RecordClick()
{
    if (!lastRun_) {
        view_.ShowMessage(Utf8ToAnsi("先输入上期开奖号码并缩水，再把结果记入投注记录。"));
        return;
    }
    // What is bought is the box as it stands, edited or not; the run's play
    // says whether its numbers are groups.
    const TNumbersParse bought = ParseLedgerNumbers(controls_.Text(TControl::memcode), lastRun_->play.group);
    if (!bought.error.empty())
        throw TAppError(FormatMessage(Utf8ToAnsi("结果框里的号码不能记入：%s"), bought.error));
    TRecordDraft draft;
    TLedgerEntry &entry = draft.entry;
    const int prev = lastRun_->previous;
    entry.previous = {static_cast<char>('0' + prev / 100), static_cast<char>('0' + prev / 10 % 10),
                      static_cast<char>('0' + prev % 10)};
    entry.kill = lastRun_->kill;
    entry.banker = lastRun_->banker;
    entry.conditions = lastRun_->play.conditions;
    entry.group = lastRun_->play.group;
    entry.numbers = bought.numbers;
    // Without it the dialog reads the program's draws for the issue itself,
    // on a thread, so that it opens at once.
    if (const THistory *history = session_.History())
        draft.proposedIssue = ProposedIssue(*history, prev);
    const std::optional<int> id = view_.AskRecord(std::move(draft));
    if (!id)
        return;
    view_.ShowMessage(FormatMessage(Utf8ToAnsi("已记入投注记录，编号 %s。\n%s"),
                                    {std::to_string(*id), Utf8ToAnsi(session_.LedgerPlace().path)}));
}

void Tfrmmain::btncopyClick()
{
    // Straight to the clipboard: the hidden single-line field would drop line
    // breaks the user typed into the box. The text goes through GBK, as Save
    // writes it, so what a user pastes is what a saved file holds.
    view_.SetClipboard(controls_.Text(TControl::memcode));
}

void Tfrmmain::btncloseClick()
{
    view_.CloseWindow();
}

void Tfrmmain::btnsaveClick()
{
    const std::optional<std::string> path = view_.AskSaveFile(view_.ShellFolder("Desktop"));
    if (!path)
        return;
    ThrowIfNotWritten(view_.WriteFile(*path, controls_.Text(TControl::memcode)), Utf8ToAnsi(*path));
    view_.ShowMessage(msg::kSaved);
}

void Tfrmmain::edtcodeChange()
{
    const std::string draw = controls_.Text(TControl::edtcode);
    const std::string box = controls_.Text(TControl::memcode);
    // A group ticket wins on any order of its digits, and the box lists each
    // group with its digits ascending: the draw is looked up as its group.
    std::string looked = draw;
    if (boxGroups_ && CheckedCandidate(draw) >= 0) {
        const auto digits = looked.begin() + (draw[0] >= '0' && draw[0] <= '9' ? 0 : 1);
        std::sort(digits, digits + 3);
    }
    const TCheckOutcome outcome = CheckDraw(looked, box);
    if (outcome != TCheckOutcome::NoChange) {
        writingVerdict_ = true;
        SetText(TControl::edtdj, CheckOutcomeText(outcome));
        writingVerdict_ = false;
    }
    controls_.SetHint(TControl::edtdj,
                      runMemory_.CheckHint(outcome, draw, box, controls_.Text(TControl::edtdj)));
}

void Tfrmmain::edtdjChange()
{
    // The form's own write is explained by edtcodeChange once it is done.
    if (writingVerdict_)
        return;
    // Typed over, the field no longer shows the verdict, even in the same
    // words: the hint must not come back with the next keystroke.
    runMemory_.ForgetVerdict();
    edtcodeChange();
}

void Tfrmmain::edtcodeClick()
{
    SetText(TControl::edtcode, {});
}

void Tfrmmain::edtreimaClick()
{
    SetText(TControl::edtreima, {});
}

void Tfrmmain::edtdanmaClick()
{
    SetText(TControl::edtdanma, {});
}

} // namespace vostrel::form

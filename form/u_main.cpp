#include "u_main.h"

#include <algorithm>
#include <chrono>

#include "ansicodec.h"
#include "drawsfile.h"
#include "drawsjob.h"
#include "recorddialog.h"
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

std::string WindowButtonHint(const TWindowButton &button)
{
    return std::string(button.purpose) + "（" + MenuEntry(button.command).shortcut + "）";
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
    const TDrawsPlace place = session_.DrawsPlace();
    const TDrawsLoad load = LoadDrawsFile(place);
    if (!load.error.Ok())
        throw TAppError(DrawsErrorText(place, load.error));
    if (load.draws.entries.empty()) {
        view_.ShowMessage(Utf8ToAnsi("还没有开奖数据。按 Ctrl+D 打开开奖数据窗口，添加或粘贴开奖号码。"));
        return;
    }
    const int draw = load.draws.entries.back().draw;
    SetText(TControl::edtcode,
            std::string{static_cast<char>('0' + draw / 100), static_cast<char>('0' + draw / 10 % 10),
                        static_cast<char>('0' + draw % 10)});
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
    if (const THistory *history = session_.History()) {
        draft.proposedIssue = ProposedIssue(*history, prev);
    } else {
        // Without a back-test the program's draws tell the issue, which
        // the player who adds each day's draw never has to type. Not waited
        // for: while another program changes them, the field stays empty.
        const TDrawsHistoryLoad load =
            LoadDrawsHistory(session_.DrawsPlace(), TLedgerWait(std::chrono::milliseconds(0)));
        if (load.error.Ok())
            draft.proposedIssue = ProposedIssue(load.history, prev);
    }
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

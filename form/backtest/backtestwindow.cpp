#include "backtestwindow.h"

#include <utility>

#include "ansicodec.h"
#include "form/session/playchoice.h"
#include "form/session/runmemory.h"
#include "texts.h"
#include "verdict.h"

namespace vostrel::form {

namespace {

const char *const kAppTitle = "Vostrel";

std::string Title(const std::string &path)
{
    if (path.empty())
        return Utf8ToAnsi(std::string("历史回测 - ") + kAppTitle);
    return FormatMessage(Utf8ToAnsi("历史回测 - %s - %s"), {Utf8ToAnsi(FileNameOf(path)), kAppTitle});
}

constexpr TControlEntry Entry(TBtControl c)
{
    using enum TBtControl;
    using enum TControlKind;
    // clang-format off
    switch (c) {
    case lblfile:    return {c, "lblfile",    Label,    "历史文件："};
    case edtfile:    return {c, "edtfile",    Field,    "开奖历史文件（文本、CSV 或 JSON）"};
    case btnopen:    return {c, "btnopen",    Button,   "选择文件…", On<&Tfrmbacktest::btnopenClick>};
    case lblkill:    return {c, "lblkill",    Label,    "杀二码："};
    case edtkill:    return {c, "edtkill",    Field,    ""};
    case lblbanker:  return {c, "lblbanker",  Label,    "胆码："};
    case edtbanker:  return {c, "edtbanker",  Field,    ""};
    case lblnote:    return {c, "lblnote",    Label,    "每一期都用同样的杀二码和胆码；留空就是不用这条规则。", nullptr, kWraps | kAtTop};
    case lbllast:    return {c, "lbllast",    Label,    "最近期数："};
    case spnlast:    return {c, "spnlast",    Number,   "", nullptr, 0, {0, 1000000, 0, 1, 0, "", "全部"}};
    case lblprice:   return {c, "lblprice",   Label,    "每注价格："};
    case spnprice:   return {c, "spnprice",   Number,   "", nullptr, 0, {0.01, 100000, kTicketPrice, 1, 2, " 元", ""}};
    case lblprize:   return {c, "lblprize",   Label,    "直选奖金："};
    case spnprize:   return {c, "spnprize",   Number,   "", nullptr, 0, {0, 100000000, kStraightPrize, 1, 2, " 元", ""}};
    case lblpair:    return {c, "lblpair",    Label,    "组三奖金："};
    case spnpair:    return {c, "spnpair",    Number,   "", nullptr, 0, {0, 100000000, TBacktestPlay{}.prizePair, 1, 2, " 元", ""}};
    case lbldistinct: return {c, "lbldistinct", Label,  "组六奖金："};
    case spndistinct: return {c, "spndistinct", Number, "", nullptr, 0, {0, 100000000, TBacktestPlay{}.prizeDistinct, 1, 2, " 元", ""}};
    case btnrun:     return {c, "btnrun",     Button,   "回测", On<&Tfrmbacktest::btnrunClick>, kDefault};
    case lblsummary: return {c, "lblsummary", Label,    "选择一个开奖历史文件，就按上面的杀二码和胆码回测每一期。", nullptr, kScrolls};
    case chart:      return {c, "chart",      Chart,    ""};
    case grdperiods: return {c, "grdperiods", Table,    ""};
    case lblstatus:  return {c, "lblstatus",  Label,    "", nullptr, kWraps};
    case barread:    return {c, "barread",    Progress, "", nullptr, kHidden};
    case btncancel:  return {c, "btncancel",  Button,   "取消", On<&Tfrmbacktest::btncancelClick>};
    case btncsv:     return {c, "btncsv",     Button,   "保存 CSV", On<&Tfrmbacktest::btncsvClick>};
    }
    // clang-format on
    throw "a control without an entry"; // not a constant: fails the build
}

constexpr std::array<TControlEntry, kBtControlCount> kBtTable = TableOf<TBtControl, kBtControlCount>(Entry);

} // namespace

const TControlEntry &BtEntry(TBtControl control)
{
    return kBtTable[static_cast<std::size_t>(control)];
}

std::string CsvFileName(const std::string &historyPath)
{
    std::string name = FileNameOf(historyPath);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name + "-回测.csv";
}

std::string CsvBytes(const THistory &history, const TBacktestReport &report)
{
    // Only a date can hold a byte past ASCII, in the history's own encoding;
    // the file is UTF-8 either way, as the command-line tool writes it.
    const std::string csv = BacktestCsv(history, report);
    return history.utf8 ? csv : AnsiToUtf8(csv);
}

Tfrmbacktest::Tfrmbacktest(TBacktestView &view, TControlView &controls, TSession &session)
    : TGuardedForm(view), view_(view), controls_(controls), session_(session)
{
    session_.Listen(this, [this](TSessionChange change) {
        if (change == TSessionChange::Play)
            ShowNote();
        else if (change == TSessionChange::Draws)
            Guarded(&Tfrmbacktest::DrawsChanged);
    });
}

Tfrmbacktest::~Tfrmbacktest()
{
    session_.Unlisten(this);
}

void Tfrmbacktest::ControlEvent(TBtControl control)
{
    if (const auto handler = BtEntry(control).handler)
        Guarded(handler);
}

void Tfrmbacktest::ShowNote()
{
    std::string note = Utf8ToAnsi(BtEntry(TBtControl::lblnote).text);
    if (const TPlayChoice &choice = session_.PlayChoice(); choice.AnyOn())
        note += Utf8ToAnsi("条件：") + PlayLine(choice);
    controls_.SetText(TBtControl::lblnote, note);
    // A straight prize in group play, or a group prize in straight play,
    // would not be used: only the prizes of the play that runs take input.
    const bool group = session_.PlayChoice().group;
    controls_.SetEnabled(TBtControl::spnprize, !group);
    controls_.SetEnabled(TBtControl::spnpair, group);
    controls_.SetEnabled(TBtControl::spndistinct, group);
}

void Tfrmbacktest::FormCreate()
{
    for (const TControlEntry &entry : kBtTable)
        if (entry.kind == TControlKind::Label || entry.kind == TControlKind::Button)
            controls_.SetText(static_cast<TBtControl>(entry.id), Utf8ToAnsi(entry.text));
    view_.SetTitle(Title({}));
    ShowNote();
    controls_.SetEnabled(TBtControl::btncsv, false);
    controls_.SetVisible(TBtControl::barread, false);
    controls_.SetVisible(TBtControl::btncancel, false);
    ProposeDraws();
}

void Tfrmbacktest::ProposeDraws()
{
    // The test is of the rules the player types, so it runs when asked; the
    // file is ready: the program's draws, once there are any.
    if (FieldPath().empty() && session_.HasDraws()) {
        shownPath_ = session_.DrawsPlace().path;
        controls_.SetText(TBtControl::edtfile, Utf8ToAnsi(shownPath_));
    }
}

void Tfrmbacktest::DrawsChanged()
{
    if (Loading()) {
        drawsChanged_ = true; // the reading's end starts another
        return;
    }
    ProposeDraws();
    // Figures of the draws are tested again as they were asked for, with the
    // rules and prizes of then, whatever the fields hold now.
    if (!path_.empty() && path_ == session_.DrawsPlace().path)
        Start(path_, kill_, banker_, options_, play_);
}

void Tfrmbacktest::btnopenClick()
{
    if (Loading())
        return;
    const std::optional<std::string> path = view_.AskHistoryFile(DialogFolderOf(FieldPath()));
    if (path)
        Load(*path);
}

void Tfrmbacktest::btnrunClick()
{
    if (Loading())
        return;
    const std::string path = FieldPath();
    if (path.empty())
        btnopenClick();
    else
        Load(path);
}

void Tfrmbacktest::btncsvClick()
{
    if (Loading() || report_.periods == 0)
        return;
    const std::optional<std::string> path = view_.AskCsvFile(DialogFolderOf(path_), CsvFileName(path_));
    if (!path)
        return;
    ThrowIfNotWritten(view_.WriteFile(*path, CsvBytes(*history_, report_)), Utf8ToAnsi(*path));
    view_.ShowMessage(msg::kSaved);
}

void Tfrmbacktest::btncancelClick()
{
    if (job_)
        job_->Cancel();
}

void Tfrmbacktest::btncloseClick()
{
    // A reading left behind would only finish into a closed window.
    btncancelClick();
    view_.CloseWindow();
}

void Tfrmbacktest::grdperiodsHeaderClick(int column)
{
    table_.HeaderClicked(column);
    controls_.Refresh(TBtControl::grdperiods);
    controls_.Refresh(TBtControl::chart);
}

std::string Tfrmbacktest::FieldPath() const
{
    // The field holds GBK; a path chosen in the dialog may hold characters
    // GBK lacks, so while the field still shows it, the chosen path itself
    // is taken.
    const std::string text(Trim(controls_.Text(TBtControl::edtfile)));
    if (!shownPath_.empty() && text == Utf8ToAnsi(shownPath_))
        return shownPath_;
    return AnsiToUtf8(text);
}

void Tfrmbacktest::ShowPath(const std::string &path)
{
    shownPath_ = path;
    controls_.SetText(TBtControl::edtfile, Utf8ToAnsi(path));
    view_.SetTitle(Title(path));
}

void Tfrmbacktest::Load(const std::string &path)
{
    drawsChanged_ = false;
    const std::string kill = controls_.Text(TBtControl::edtkill);
    const std::string banker = controls_.Text(TBtControl::edtbanker);
    const TBacktestOptions options{{},
                                   {},
                                   static_cast<int>(controls_.Number(TBtControl::spnlast)),
                                   controls_.Number(TBtControl::spnprice),
                                   controls_.Number(TBtControl::spnprize)};
    TBacktestPlay play;
    play.conditions = session_.PlayChoice().conditions;
    play.group = session_.PlayChoice().group;
    play.prizePair = controls_.Number(TBtControl::spnpair);
    play.prizeDistinct = controls_.Number(TBtControl::spndistinct);
    Start(path, kill, banker, options, play);
}

void Tfrmbacktest::Start(const std::string &path, const std::string &kill, const std::string &banker,
                         const TBacktestOptions &options, const TBacktestPlay &play)
{
    job_ = std::make_unique<THistoryLoad>(path, kill, banker, options, play);
    // The field shows what is being read; the title keeps naming the file
    // whose results are shown until the new ones replace them.
    shownPath_ = path;
    controls_.SetText(TBtControl::edtfile, Utf8ToAnsi(path));
    for (TBtControl control : {TBtControl::btnrun, TBtControl::btnopen, TBtControl::btncsv})
        controls_.SetEnabled(control, false);
    controls_.SetVisible(TBtControl::btncancel, true);
    view_.SetBusy(true);
    view_.StartLoad(*job_);
}

void Tfrmbacktest::LoadTick(int elapsedMs)
{
    // A quick reading never flashes a bar.
    if (!job_ || elapsedMs < kProgressAfterMs)
        return;
    controls_.SetProgress(TBtControl::barread, job_->Progress());
    controls_.SetVisible(TBtControl::barread, true);
}

void Tfrmbacktest::LoadFinished()
{
    if (!job_)
        return;
    const std::unique_ptr<THistoryLoad> job = std::move(job_);
    view_.SetBusy(false);
    controls_.SetVisible(TBtControl::barread, false);
    controls_.SetVisible(TBtControl::btncancel, false);
    controls_.SetEnabled(TBtControl::btnrun, true);
    controls_.SetEnabled(TBtControl::btnopen, true);
    if (job->Ok()) {
        // Only now, with everything read and tested, does the window change.
        table_.Set(nullptr, nullptr);
        path_ = job->Path();
        history_ = std::make_shared<const THistory>(std::move(job->History()));
        report_ = std::move(job->Report());
        kill_ = std::move(job->Kill());
        banker_ = std::move(job->Banker());
        options_ = job->Options();
        play_ = job->Play();
        options_.killfield = kill_;
        options_.bankerfield = banker_;
        session_.TakeHistory(path_, history_, report_.periods);
        ShowReport();
        if (std::exchange(drawsChanged_, false))
            DrawsChanged();
        return;
    }
    drawsChanged_ = false;
    // The earlier results stay, and so does the name of the file they are of;
    // with none yet, the field keeps what the user typed, to be corrected.
    if (!path_.empty())
        ShowPath(path_);
    else
        view_.SetTitle(Title({}));
    controls_.SetEnabled(TBtControl::btncsv, report_.periods > 0);
    if (!job->Cancelled())
        view_.ShowErrorBox(ErrorDisplayText(job->Error()));
}

void Tfrmbacktest::ShowReport()
{
    table_.Set(history_.get(), &report_, play_.group);
    chart_.Set(*history_, report_);
    // The engine's own summary, the same lines as vostrel-cli backtest prints.
    controls_.SetText(TBtControl::lblsummary, std::string(Trim(BacktestSummary(report_, options_, play_))));
    // The plain words are in the summary; the test's figures behind them here.
    controls_.SetHint(TBtControl::lblsummary, BacktestVerdict(report_).detail);
    ShowPath(path_);
    // The title and the file field name the file; a long name would not
    // leave the line room for the figures.
    controls_.SetText(TBtControl::lblstatus, FormatMessage(Utf8ToAnsi("%s 期开奖，回测 %s 期"),
                                                           {std::to_string(history_->draws.size()),
                                                            std::to_string(report_.periods)}));
    controls_.SetEnabled(TBtControl::btncsv, true);
    controls_.Refresh(TBtControl::grdperiods);
    controls_.Refresh(TBtControl::chart);
}

} // namespace vostrel::form

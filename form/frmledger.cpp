/*
 * Builds the ledger window's control table and layout, then scores the ledger file's entries
 * against a draw history and shows them as a table, a summary and a status line. The history is
 * either one this window read itself (ownHistory_) or the back-test's, which the view supplies. A
 * history to be read goes to a job run by the view. While it runs, job_ is held and the handlers
 * return early; LoadFinished re-enables the controls, rereads the ledger and scores again. Path
 * fields keep the exact UTF-8 path next to their GBK text. The selected entry is found again by
 * its id after each rebuild of the table.
 */
#include "frmledger.h"

#include <algorithm>
#include <utility>

#include "ansicodec.h"
#include "frmmain.h"
#include "runmemory.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    // Turns this file's UTF-8 literals into the GBK that the view shows.
    return Utf8ToAnsi(utf8);
}

// The spin boxes take their starting prices from a default-constructed TLedgerPrices.
constexpr TLedgerPrices kDefaultPrices{};

constexpr TLgEntry Entry(TLgControl c)
{
    using enum TLgControl;
    using enum TBtKind;
    // clang-format off
    switch (c) {
    case lblledger:   return {c, "lblledger",   Label,    "投注记录："};
    case edtledger:   return {c, "edtledger",   Field,    "投注记录文件"};
    case btnledger:   return {c, "btnledger",   Button,   "选择文件…"};
    case lblhistory:  return {c, "lblhistory",  Label,    "开奖历史："};
    case edthistory:  return {c, "edthistory",  Field,    "开奖历史文件，用来计算中奖（可用历史回测里的）"};
    case btnhistory:  return {c, "btnhistory",  Button,   "选择文件…"};
    case lblprice:    return {c, "lblprice",    Label,    "每注价格："};
    case spnprice:    return {c, "spnprice",    Number,   "", {0.01, 100000, kDefaultPrices.price, 1, 2, " 元", ""}};
    case lblprize:    return {c, "lblprize",    Label,    "直选奖金："};
    case spnprize:    return {c, "spnprize",    Number,   "", {0, 100000000, kDefaultPrices.prize, 1, 2, " 元", ""}};
    case lblpair:     return {c, "lblpair",     Label,    "组三奖金："};
    case spnpair:     return {c, "spnpair",     Number,   "", {0, 100000000, kDefaultPrices.prizePair, 1, 2, " 元", ""}};
    case lbldistinct: return {c, "lbldistinct", Label,    "组六奖金："};
    case spndistinct: return {c, "spndistinct", Number,   "", {0, 100000000, kDefaultPrices.prizeDistinct, 1, 2, " 元", ""}};
    case btnscore:    return {c, "btnscore",    Button,   "计算"};
    case lblsummary:  return {c, "lblsummary",  Label,    ""};
    case grdentries:  return {c, "grdentries",  Table,    ""};
    case lblstatus:   return {c, "lblstatus",   Label,    ""};
    case barread:     return {c, "barread",     Progress, ""};
    case btncancel:   return {c, "btncancel",   Button,   "取消"};
    case btnremove:   return {c, "btnremove",   Button,   "删除记录"};
    }
    // clang-format on
    throw "a control without an entry"; // not a constant: fails the build
}

// The table is built at compile time by index, so kLgTable[i] is control i's entry, which LgEntry
// relies on. A control missing from the switch reaches the throw, and the build fails.
constexpr std::array<TLgEntry, kLgControlCount> kLgTable = [] {
    std::array<TLgEntry, kLgControlCount> table{};
    for (std::size_t i = 0; i < kLgControlCount; ++i)
        table[i] = Entry(static_cast<TLgControl>(i));
    return table;
}();

} // namespace

const TLgEntry &LgEntry(TLgControl control)
{
    return kLgTable[static_cast<std::size_t>(control)];
}

std::array<TRect, kLgControlCount> LedgerLayout(int clientWidth, int clientHeight, int dpi)
{
    using enum TLgControl;
    const auto px = [dpi](int pixels) { return Scale(pixels, dpi); };
    const int margin = px(9), gap = px(6), row = px(23), label = px(72), button = px(96);
    std::array<TRect, kLgControlCount> at{};
    const auto place = [&at](TLgControl c, int left, int top, int width, int height) {
        at[static_cast<std::size_t>(c)] = {left, top, std::max(0, width), std::max(0, height)};
    };
    const int right = clientWidth - margin;
    // Row tops step by row plus gap. If px left the values unchanged, they would be 9, 38, 67 and
    // 96.
    const int rows[4] = {margin, margin + row + gap, margin + 2 * (row + gap), margin + 3 * (row + gap)};
    const auto caption = [&](TLgControl c, int left, int r) {
        // Captions sit 4 lower than their fields and 4 narrower than the label column, so their
        // text lines up with the fields' text.
        place(c, left, rows[r] + px(4), label - px(4), row - px(4));
    };

    // Two rows of files, each a label, a field and a button at the right;
    // then the price and the three prizes two a row, 计算 at the right.
    const int buttonLeft = right - button;
    caption(lblledger, margin, 0);
    place(edtledger, margin + label, rows[0], buttonLeft - gap - margin - label, row);
    place(btnledger, buttonLeft, rows[0], button, row);
    caption(lblhistory, margin, 1);
    place(edthistory, margin + label, rows[1], buttonLeft - gap - margin - label, row);
    place(btnhistory, buttonLeft, rows[1], button, row);
    // Half the room left after the two label columns, kept between 60 and 200. If px left values
    // unchanged, a client width of 800 gives right 791, buttonLeft 695, (695 - 12 - 9 - 144) / 2 =
    // 265, so 200.
    const int field = std::min(px(200), std::max(px(60), (buttonLeft - 2 * gap - margin - 2 * label) / 2));
    const TLgControl prices[4][2] = {
        {lblprice, spnprice}, {lblprize, spnprize}, {lblpair, spnpair}, {lbldistinct, spndistinct}};
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so price and prize share row 2, and 组三 and 组六
        // share row 3.
        const int left = margin + (i % 2) * (label + field + gap);
        caption(prices[i][0], left, 2 + i / 2);
        place(prices[i][1], left + label, rows[2 + i / 2], field, row);
    }
    place(btnscore, buttonLeft, rows[3], button, row);

    // The status line at the bottom: the files' names, the bar and 取消 while
    // a history is read, 删除记录 at the right.
    const int bottom = clientHeight - margin - row;
    place(btnremove, right - button, bottom, button, row);
    place(btncancel, right - 2 * button - gap, bottom, button, row);
    const int bar = px(200);
    place(barread, right - 2 * button - 2 * gap - bar, bottom + px(2), bar, row - px(4));
    // Placed from the right leftward: 删除记录, 取消, then the bar, and the status line takes what is
    // left.
    place(lblstatus, margin, bottom, right - 2 * button - 3 * gap - bar - margin, row);

    // The summary beside the table; the summary keeps room for its longest
    // line, the table takes the rest.
    const int top = rows[3] + row + gap;
    // A short window gives the middle zero height, not a negative one.
    const int middle = std::max(0, bottom - gap - top);
    // Thirty percent of the inner width, kept between 220 and 320. With px unchanged, a width of
    // 800 gives 782 * 3 / 10 = 234.
    const int summary = std::clamp((clientWidth - 2 * margin) * 3 / 10, px(220), px(320));
    place(lblsummary, margin, top, summary, middle);
    place(grdentries, margin + summary + gap, top, right - margin - summary - gap, middle);
    return at;
}

Tfrmledger::~Tfrmledger()
{
    // A reading still running holds the job: it is told to stop, and the
    // front end waits for its thread before the form goes.
    if (job_)
        job_->Cancel();
}

void Tfrmledger::Guarded(void (Tfrmledger::*handler)())
{
    // RunCatching returns an error when the handler threw. The TAppError from btnremoveClick is
    // one case, and it becomes an error box.
    if (const auto error = RunCatching([&] { (this->*handler)(); }))
        view_.ShowErrorBox(*error);
}

void Tfrmledger::FormCreate()
{
    // Only labels and buttons get their table text as a caption. Fields, number boxes, the table
    // and the bar are left as they are.
    for (const TLgEntry &entry : kLgTable)
        if (entry.kind == TBtKind::Label || entry.kind == TBtKind::Button)
            view_.SetText(entry.id, Ansi(entry.text));
    view_.SetVisible(TLgControl::barread, false);
    view_.SetVisible(TLgControl::btncancel, false);
    ShowPath(TLgControl::edtledger, ledger_.Place().path);
    // Scoring once at creation reads the ledger and may start reading the history named in its
    // field.
    btnscoreClick();
}

void Tfrmledger::btnledgerClick()
{
    if (Loading())
        return;
    // The dialog opens in the folder of the ledger now in use.
    if (const std::optional<std::string> path = view_.AskLedgerFile(FolderOf(ledger_.Place().path))) {
        ledger_.Choose(*path);
        ShowPath(TLgControl::edtledger, *path);
        btnscoreClick();
    }
}

void Tfrmledger::btnhistoryClick()
{
    if (Loading())
        return;
    std::string folder = FolderOf(HistoryFieldPath());
    if (const std::optional<std::string> path = view_.AskHistoryFile(folder)) {
        // Only the field is set. btnscoreClick reads the path back from the field and decides
        // whether to load it.
        ShowPath(TLgControl::edthistory, *path);
        btnscoreClick();
    }
}

std::string Tfrmledger::FieldPath(TLgControl field) const
{
    // The fields hold GBK; a path chosen in a dialog may hold characters GBK
    // lacks, so while a field still shows the path put there, that path
    // itself is taken, not the "?" the field has for them.
    const std::string text(Trim(view_.Text(field)));
    // Suppose a dialog gave a path with a character GBK lacks. Ansi turns it into "?", so the
    // field's text still equals Ansi(shown), and the UTF-8 path is returned. Once the player edits
    // the field, the edited text is converted instead.
    const std::string &shown = field == TLgControl::edtledger ? shownLedger_ : shownHistory_;
    if (!shown.empty() && text == Ansi(shown))
        return shown;
    return AnsiToUtf8(text);
}

void Tfrmledger::ShowPath(TLgControl field, const std::string &path)
{
    (field == TLgControl::edtledger ? shownLedger_ : shownHistory_) = path;
    view_.SetText(field, Ansi(path));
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
    if (typed != ledger_.Place().path)
        ledger_.Choose(typed);
    ReadLedger();

    // The history named in the field is read unless it is the one already
    // read here or the back-test's.
    const std::string wanted = HistoryFieldPath();
    std::string shared;
    // Fills shared with the back-test's history path. A null result means there is no back-test
    // history.
    const THistory *backtest = view_.BacktestHistory(shared);
    // An empty history field with a back-test history at hand shows that history's path.
    if (wanted.empty() && backtest)
        ShowPath(TLgControl::edthistory, shared);
    // A load starts only for a file that is neither the one already read here nor the back-test's.
    // Scoring then waits for LoadFinished.
    if (!wanted.empty() && wanted != ownPath_ && !(backtest && wanted == shared)) {
        job_ = std::make_unique<THistoryLoad>(wanted);
        for (TLgControl control :
             {TLgControl::btnscore, TLgControl::btnhistory, TLgControl::btnledger, TLgControl::btnremove})
            view_.SetEnabled(control, false);
        view_.SetVisible(TLgControl::btncancel, true);
        view_.SetBusy(true);
        view_.StartLoad(*job_);
        return;
    }
    ShowScore();
}

void Tfrmledger::LedgerChanged()
{
    if (Loading())
        return; // the reading's end reads the ledger again
    ReadLedger();
    ShowScore();
}

void Tfrmledger::LoadTick(int elapsedMs)
{
    // The bar appears only after kProgressAfterMs, so a quick read never shows it.
    if (!job_ || elapsedMs < kProgressAfterMs)
        return;
    view_.SetProgress(job_->Progress());
    view_.SetVisible(TLgControl::barread, true);
}

void Tfrmledger::LoadFinished()
{
    if (!job_)
        return;
    // From here job_ is null, so the ShowScore below is not skipped as if still loading.
    const std::unique_ptr<THistoryLoad> job = std::move(job_);
    view_.SetBusy(false);
    view_.SetVisible(TLgControl::barread, false);
    view_.SetVisible(TLgControl::btncancel, false);
    for (TLgControl control :
         {TLgControl::btnscore, TLgControl::btnhistory, TLgControl::btnledger, TLgControl::btnremove})
        view_.SetEnabled(control, true);
    if (job->Ok()) {
        // Only a successful read replaces the held history. A failed one keeps the previous
        // ownPath_ and ownHistory_.
        ownPath_ = job->Path();
        ownHistory_ = std::move(job->History());
    } else {
        // The field goes back to the history the figures are of.
        ShowPath(TLgControl::edthistory, scoredPath_);
    }
    ReadLedger(); // a script may have recorded meanwhile
    ShowScore();
    // A cancelled read gives no box. The box comes after the figures are redrawn.
    if (!job->Ok() && !job->Cancelled())
        view_.ShowErrorBox(ErrorDisplayText(job->Error()));
}

void Tfrmledger::btncancelClick()
{
    if (job_)
        job_->Cancel();
}

void Tfrmledger::PricesChanged()
{
    // While a history is read, LoadFinished scores again with the prices as they then stand.
    if (!Loading())
        ShowScore();
}

void Tfrmledger::grdentriesHeaderClick(int column)
{
    // The id is taken before the sort changes which entry each row is, and Reselect finds it again
    // afterwards.
    KeepSelection();
    table_.HeaderClicked(column);
    view_.TableChanged();
    Reselect();
}

void Tfrmledger::KeepSelection()
{
    // Only a table that stands for the ledger knows which entry a row is.
    if (table_.Rows() == 0)
        return;
    const int row = view_.SelectedRow();
    // An id of 0 means nothing was selected, and Reselect skips it.
    keptId_ = row >= 0 && row < table_.Rows()
                  ? ledgerData_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))].id
                  : 0;
}

void Tfrmledger::Reselect()
{
    // The exchange clears keptId_, so a later Reselect does not pick the same entry again. If the
    // entry is gone, the selection is left alone.
    const int id = std::exchange(keptId_, 0);
    if (id == 0)
        return;
    for (int row = 0; row < table_.Rows(); ++row)
        if (ledgerData_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))].id == id) {
            view_.SelectRow(row);
            return;
        }
}

void Tfrmledger::btnremoveClick()
{
    if (Loading())
        return;
    const int row = view_.SelectedRow();
    if (row < 0 || row >= table_.Rows()) {
        view_.ShowMessage(Ansi("先在列表里选中要删除的记录。"));
        return;
    }
    const TLedgerEntry &entry = ledgerData_.entries[static_cast<std::size_t>(table_.EntryOfRow(row))];
    const int id = entry.id;
    // The question is built before ReadLedger replaces ledgerData_, which entry refers into.
    const std::string question =
        FormatMessage(Ansi("删除编号 %s 的记录（第 %s 期，%s %s 注）？删除后不能恢复。"),
                      {std::to_string(id), entry.issue, Ansi(entry.group ? "组选" : "直选"),
                       std::to_string(entry.Count())});
    if (!view_.AskYesNo(question))
        return;
    const TLedgerPlace place = ledger_.Place();
    const TLedgerFileError error = RemoveLedgerEntry(place, id);
    // The ledger is reread and scored even on failure, so the table shows what the file holds
    // before the error is thrown to Guarded.
    ReadLedger();
    ShowScore();
    if (!error.Ok())
        throw TAppError(LedgerErrorText(place, error));
}

bool Tfrmledger::ReadLedger()
{
    // The selection is taken while the table still reads the old ledgerData_. Clearing the table
    // next keeps it from reading the entries that are about to be replaced.
    KeepSelection();
    table_.Set(nullptr, nullptr);
    const TLedgerPlace place = ledger_.Place();
    ShowPath(TLgControl::edtledger, place.path);
    TLedgerLoad load;
    // Without a path nothing is read: the ledger stays empty and carries the no-place error.
    if (place.path.empty())
        load.error = NoPlaceError();
    else
        load = LoadLedgerFile(place);
    ledgerData_ = std::move(load.ledger);
    ledgerError_ = LedgerErrorText(place, load.error);
    // An empty error text means the ledger was read.
    return ledgerError_.empty();
}

TLedgerPrices Tfrmledger::Prices() const
{
    return {view_.Number(TLgControl::spnprice), view_.Number(TLgControl::spnprize),
            view_.Number(TLgControl::spnpair), view_.Number(TLgControl::spndistinct)};
}

const THistory *Tfrmledger::History(std::string &path)
{
    const std::string wanted = HistoryFieldPath();
    // The history read here is used while the field is empty or names it. Otherwise the
    // back-test's is used, and that may be null.
    if (!ownPath_.empty() && (wanted.empty() || wanted == ownPath_)) {
        path = ownPath_;
        return &ownHistory_;
    }
    return view_.BacktestHistory(path);
}

void Tfrmledger::ShowScore()
{
    KeepSelection();
    table_.Set(nullptr, nullptr);
    const TLedgerPrices prices = Prices();
    std::string historyPath;
    const THistory *history = History(historyPath);
    static const THistory kNoDraws;
    // With no history at all, the entries are scored against an empty THistory.
    score_ = ScoreLedger(ledgerData_, history ? *history : kNoDraws, prices);
    // This is the history the figures are of. A failed load puts this path back into the field.
    scoredPath_ = history ? historyPath : std::string();
    table_.Set(&ledgerData_, &score_);
    view_.TableChanged();
    Reselect();
    // 删除记录 is enabled only when there are entries to remove.
    view_.SetEnabled(TLgControl::btnremove, !ledgerData_.entries.empty());

    // A ledger that could not be read shows its reason in both places and no figures.
    if (!ledgerError_.empty()) {
        view_.SetText(TLgControl::lblsummary, ledgerError_);
        view_.SetText(TLgControl::lblstatus, ledgerError_);
        return;
    }
    std::string summary;
    // A hint comes before the figures: how to record entries when there are none, or how to choose
    // a history when entries have nothing to be scored against.
    if (ledgerData_.entries.empty())
        summary = Ansi("还没有投注记录。在主窗口缩水后，右键结果框选“记入投注记录…”（Ctrl+R）"
                       "，把买下的号码记进来。\n\n");
    else if (!history)
        summary = Ansi("选择开奖历史文件，就能算出每条记录是否中奖。\n\n");
    summary += std::string(Trim(LedgerScoreSummary(score_, prices)));
    view_.SetText(TLgControl::lblsummary, summary);
    // The fields above name both files in full; this line names them short
    // enough to be read whole.
    std::string status = FormatMessage(Ansi("%s：%s 条记录"), {Ansi(FileNameOf(ledger_.Place().path)),
                                                               std::to_string(ledgerData_.entries.size())});
    // The history is named only when one was scored against.
    if (history)
        status += FormatMessage(Ansi("，按 %s 计算"), Ansi(FileNameOf(historyPath)));
    view_.SetText(TLgControl::lblstatus, status);
}

} // namespace vostrel::form

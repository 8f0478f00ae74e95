// The back-test window, written once for every front end: how the kill and
// banker texts would have done over a draw history the player saved, against
// what chance predicts. A separate, resizable window beside the main one; it
// never blocks it. A front end implements TBacktestView, makes the controls
// through its TControlView and passes their events to ControlEvent.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "form/kit/chartlayout.h"
#include "form/kit/controls.h"
#include "form/kit/controlview.h"
#include "form/kit/formkit.h"
#include "form/session/historyload.h"
#include "form/session/session.h"
#include "periodtable.h"
#include "safewrite.h"

namespace vostrel::form {

enum class TBtControl {
    lblfile,
    edtfile,
    btnopen,
    lblkill,
    edtkill,
    lblbanker,
    edtbanker,
    lblnote,
    lbllast,
    spnlast,
    lblprice,
    spnprice,
    lblprize,
    spnprize,
    lblpair,
    spnpair,
    lbldistinct,
    spndistinct,
    btnrun,
    lblsummary,
    chart,
    grdperiods,
    lblstatus,
    barread,
    btncancel,
    btncsv,
};
inline constexpr std::size_t kBtControlCount = static_cast<std::size_t>(TBtControl::btncsv) + 1;

class Tfrmbacktest;

const TControlEntry &BtEntry(TBtControl control);

// The order Tab walks the controls in; the first one has the focus at start.
inline constexpr std::array<TBtControl, 13> kBtTabOrder = {
    TBtControl::edtfile,     TBtControl::btnopen,  TBtControl::edtkill,    TBtControl::edtbanker,
    TBtControl::spnlast,     TBtControl::spnprice, TBtControl::spnprize,   TBtControl::spnpair,
    TBtControl::spndistinct, TBtControl::btnrun,   TBtControl::grdperiods, TBtControl::btncsv,
    TBtControl::btncancel,
};
// Enter in a field runs the back-test.
inline constexpr TBtControl kBtDefaultButton = TBtControl::btnrun;

// Where every control stands in a client area of this size, at this DPI:
// the inputs in rows at the top, the note under them, the summary at the
// left over the whole height between them and the status line, the chart and
// the table beside it. Hidden controls get a place too.
std::array<TRect, kBtControlCount> BacktestLayout(int clientWidth, int clientHeight, int dpi);
// The window's client size when it first opens, at 96 DPI, and its least,
// which at 144 DPI with its frame still fits the 728 pixels a 1366x768
// screen leaves above its task bar.
inline constexpr int kBtWidth = 920, kBtHeight = 660;
inline constexpr int kBtMinWidth = 640, kBtMinHeight = 440;

// The CSV's save dialog (UTF-8); the history's open dialog is formkit's.
inline constexpr const char *kSaveCsvTitle = "保存 CSV";
inline constexpr TFileFilter kCsvFilter = {"CSV 文件", "*.csv"};
inline constexpr const char *kCsvExtension = "csv";

// What the window needs beyond its controls, which it reaches through a
// TControlView keyed by TBtControl. Texts are GBK bytes; paths UTF-8.
class TBacktestView : public TErrorView {
public:
    virtual void SetTitle(std::string_view ansiText) = 0;
    virtual void SetBusy(bool busy) = 0;

    // A modal box captioned with the title, as the main window's.
    virtual void ShowMessage(std::string_view ansiText) = 0;

    // The open dialog titled "选择开奖历史文件", and the save dialog titled
    // "保存 CSV" proposing name in folder; nothing on cancel.
    virtual std::optional<std::string> AskHistoryFile(const std::string &folder) = 0;
    virtual std::optional<std::string> AskCsvFile(const std::string &folder, const std::string &name) = 0;
    virtual TWriteResult WriteFile(const std::string &path, std::string_view bytes) = 0;

    // Runs job.Run() on a thread of the toolkit's. Until it returns, the view
    // calls LoadTick every 50 ms or so with the time since the start; when it
    // has returned, LoadFinished, both on the window's thread.
    virtual void StartLoad(THistoryLoad &job) = 0;
    virtual void CloseWindow() = 0;
};

class Tfrmbacktest : public TGuardedForm<Tfrmbacktest> {
public:
    // Tests with the session's play, and lists it in the note line as it
    // changes; a history read and tested is the session's from then on.
    Tfrmbacktest(TBacktestView &view, TControlView &controls, TSession &session);
    ~Tfrmbacktest();
    Tfrmbacktest(const Tfrmbacktest &) = delete;
    Tfrmbacktest &operator=(const Tfrmbacktest &) = delete;

    // A control's event, from the front end: the handler its entry binds.
    void ControlEvent(TBtControl control);

    void FormCreate();
    void btnopenClick();
    void btnrunClick();
    void btncsvClick();
    void btncancelClick();
    void btncloseClick(); // Esc, or the window's close box
    void grdperiodsHeaderClick(int column);
    // A draw was added to the program's draws, or some imported: figures of
    // them are tested again.
    void DrawsChanged();

    void LoadTick(int elapsedMs);
    void LoadFinished();
    bool Loading() const { return job_ != nullptr; }

    const THistory &History() const { return *history_; }
    // The file History() was read from (UTF-8), empty before the first.
    const std::string &HistoryPath() const { return path_; }
    const TBacktestReport &Report() const { return report_; }
    const TPeriodTable &Table() const { return table_; }
    const TChartData &Chart() const { return chart_; }

private:
    // The note names the play in force; the prize fields of the other play
    // stand disabled.
    void ShowNote();
    void Load(const std::string &path);
    void Start(const std::string &path, const std::string &kill, const std::string &banker,
               const TBacktestOptions &options, const TBacktestPlay &play);
    // The field empty: the program's draws put in it.
    void ProposeDraws();
    void ShowReport();
    // The path the file field names (UTF-8), and showing one there and in
    // the title.
    std::string FieldPath() const;
    void ShowPath(const std::string &path);

    TBacktestView &view_;
    TControls<TBtControl> controls_;
    std::unique_ptr<THistoryLoad> job_;
    // The history loaded last and its test; options_ views kill_ and banker_.
    std::string path_;          // UTF-8
    std::string shownPath_;     // the path last put in the file field, UTF-8
    bool drawsChanged_ = false; // while a reading ran
    // Shared with the session, which may take another from another window
    // while the table still shows this one.
    std::shared_ptr<const THistory> history_ = std::make_shared<const THistory>();
    TBacktestReport report_;
    TBacktestOptions options_;
    TBacktestPlay play_;
    TSession &session_;
    std::string kill_, banker_;
    TPeriodTable table_;
    TChartData chart_;
};

// The name the save dialog proposes for the CSV of a history (UTF-8):
// "<history name>-回测.csv".
std::string CsvFileName(const std::string &historyPath);
// The CSV the window saves: the same bytes as vostrel-cli backtest --csv
// (UTF-8, whatever the history's encoding).
std::string CsvBytes(const THistory &history, const TBacktestReport &report);

} // namespace vostrel::form

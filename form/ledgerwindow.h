// The betting ledger's two windows, written once for every front end: the
// small modal dialog that records the results box as a bet (Tfrmrecord), and
// the ledger window that lists the entries scored against a draw history
// (Tfrmledger). The file itself, its lock and its rules are ledgerfile's, so
// the windows and vostrel-cli keep one ledger the same way.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "controlview.h"
#include "formkit.h"
#include "historyload.h"
#include "ledger.h"
#include "ledgerfile.h"
#include "ledgerjob.h"
#include "ledgertable.h"
#include "session.h"

namespace vostrel::form {

// What a failed change or reading of the ledger tells the player (GBK),
// naming the file so that it can be found and mended.
std::string LedgerErrorText(const TLedgerPlace &place, const TLedgerFileError &error);
// The error of a session without any place for the ledger.
TLedgerFileError NoPlaceError();
// While another program holds the ledger's lock: what a window shows as it
// waits, naming the file, and once the player gave up; notDone (UTF-8) says
// what did not happen ("没有记入"). GBK, short enough for one status line.
std::string LedgerWaitText(const TLedgerPlace &place);
std::string LedgerGaveUpText(const TLedgerPlace &place, std::string_view notDone);

// ---- Recording the box: issue and multiple, then one entry added ----------

enum class TRcControl {
    lblwhat,
    lblissue,
    edtissue,
    lblmultiple,
    spnmultiple,
    lblcost,
    lblstate, // the message line: a wait for another program, and giving it up
    btnok,
    btncancel,
};
inline constexpr std::size_t kRcControlCount = static_cast<std::size_t>(TRcControl::btncancel) + 1;

class Tfrmrecord;

struct TRcEntry {
    TRcControl id;
    const char *name;  // the control's own name, as the tests find it
    TControlKind kind; // Label, Field, Number or Button
    const char *text;  // UTF-8
    TNumberRange range{};
    // What the control's event runs (a button's press, an edit of a field or
    // a number), through Tfrmrecord::ControlEvent; none for a label.
    void (Tfrmrecord::*handler)() = nullptr;
};
const TRcEntry &RcEntry(TRcControl control);

inline constexpr std::array<TRcControl, 4> kRcTabOrder = {TRcControl::edtissue, TRcControl::spnmultiple,
                                                          TRcControl::btnok, TRcControl::btncancel};
inline constexpr const char *kRcTitle = "记入投注记录 - Vostrel";
// The dialog's client size at 96 DPI; it does not resize. Enter is 记入, Esc 取消.
inline constexpr int kRcWidth = 400, kRcHeight = 196;
std::array<TRect, kRcControlCount> RecordLayout(int dpi);

// What the dialog needs beyond its controls, which it reaches through a
// TControlView keyed by TRcControl.
class TRecordView : public TErrorView {
public:
    // Ends the modal dialog; the form knows whether it recorded.
    virtual void CloseDialog() = 0;
    // job.Run() on a thread while the dialog goes on; JobFinished back on the
    // dialog's thread once it has returned.
    virtual void StartJob(TFormJob &job) = 0;
};

class Tfrmrecord : public TGuardedForm<Tfrmrecord> {
public:
    // What it records goes into the session's ledger, and the session tells
    // the windows that list it.
    Tfrmrecord(TRecordView &view, TControlView &controls, TSession &session, TRecordDraft draft)
        : TGuardedForm(view), view_(view), controls_(controls), session_(session), draft_(std::move(draft))
    {
    }
    // Gives up a wait under way; the front end waits for its thread after.
    ~Tfrmrecord();
    Tfrmrecord(const Tfrmrecord &) = delete;
    Tfrmrecord &operator=(const Tfrmrecord &) = delete;

    // A control's event, from the front end: the handler its entry binds.
    void ControlEvent(TRcControl control);

    void FormCreate();
    void Changed(); // the issue or the multiple: the cost line
    // Records at once, or, while another program holds the ledger, waits
    // for it on a thread with the dialog at the player's hand.
    void btnokClick();
    // Also Esc and the close box. While waiting it gives up and the dialog
    // stays, saying nothing was recorded; otherwise it closes the dialog.
    void btncancelClick();
    // The wait has ended: recorded (the dialog closes), given up, or an error.
    void JobFinished();
    bool Waiting() const { return job_ != nullptr; }

    // The id the entry was given, once recorded.
    std::optional<int> RecordedId() const { return id_; }
    const TLedgerEntry &Entry() const { return draft_.entry; }

private:
    void Recorded(const TLedgerJob &job);
    void ShowWaiting(bool waiting);

    TRecordView &view_;
    TControls<TRcControl> controls_;
    TSession &session_;
    TRecordDraft draft_;
    std::optional<int> id_;
    std::unique_ptr<TLedgerJob> job_; // while waiting for another program
};

// The issue after the last draw of a history, when that draw is prev: a
// bet recorded right after the draw is for the next one. Past the year's
// last issue the next year's first (2026365 → 2027001); empty when the
// history does not end with prev or its issues are no numbers.
std::string ProposedIssue(const THistory &history, int prev);

// The dialog's first line: what will be recorded (GBK).
std::string RecordWhatText(const TLedgerEntry &entry);

// ---- The ledger window ------------------------------------------------------

enum class TLgControl {
    lblledger,
    edtledger,
    btnledger,
    lblhistory,
    edthistory,
    btnhistory,
    lblprice,
    spnprice,
    lblprize,
    spnprize,
    lblpair,
    spnpair,
    lbldistinct,
    spndistinct,
    btnscore,
    lblsummary,
    grdentries,
    lblstatus,
    barread,
    btncancel,
    btnremove,
};
inline constexpr std::size_t kLgControlCount = static_cast<std::size_t>(TLgControl::btnremove) + 1;

class Tfrmledger;

struct TLgEntry {
    TLgControl id;
    const char *name;
    TControlKind kind;
    const char *text; // UTF-8; a field's placeholder
    TNumberRange range{};
    // A button's press or a price's change, through Tfrmledger::ControlEvent;
    // Enter in a field is the front end's, which presses the default button.
    void (Tfrmledger::*handler)() = nullptr;
};
const TLgEntry &LgEntry(TLgControl control);

inline constexpr std::array<TLgControl, 11> kLgTabOrder = {
    TLgControl::edtledger, TLgControl::btnledger,  TLgControl::edthistory, TLgControl::btnhistory,
    TLgControl::spnprice,  TLgControl::spnprize,   TLgControl::spnpair,    TLgControl::spndistinct,
    TLgControl::btnscore,  TLgControl::grdentries, TLgControl::btnremove,
};
// Enter in a field reads the ledger and scores it again.
inline constexpr TLgControl kLgDefaultButton = TLgControl::btnscore;

inline constexpr const char *kLgTitle = "投注记录 - Vostrel";
inline constexpr int kLgWidth = 920, kLgHeight = 600;
inline constexpr int kLgMinWidth = 640, kLgMinHeight = 420;
std::array<TRect, kLgControlCount> LedgerLayout(int clientWidth, int clientHeight, int dpi);

inline constexpr const char *kOpenLedgerTitle = "选择投注记录文件";
inline constexpr std::array<TFileFilter, 2> kLedgerFilters = {{
    {"投注记录", "*.csv"},
    {"所有文件", "*.*"},
}};

// What the window needs beyond its controls, which it reaches through a
// TControlView keyed by TLgControl.
class TLedgerView : public TErrorView {
public:
    virtual void SetProgress(int permille) = 0; // as the back-test's
    virtual void SetBusy(bool busy) = 0;

    virtual void ShowMessage(std::string_view ansiText) = 0;
    // A question with 是 and 否; true for 是.
    virtual bool AskYesNo(std::string_view ansiText) = 0;

    // The open dialogs: "选择开奖历史文件" with the history filters, and
    // "选择投注记录文件" with kLedgerFilters; nothing on cancel.
    virtual std::optional<std::string> AskHistoryFile(const std::string &folder) = 0;
    virtual std::optional<std::string> AskLedgerFile(const std::string &folder) = 0;

    // As the back-test's: job.Run() on a thread, JobTick and JobFinished
    // back on the window's thread. A history read, or the ledger waited for.
    virtual void StartJob(TFormJob &job) = 0;
    // The table reads the form again.
    virtual void TableChanged() = 0;
    // The place in the shown order of the selected row, or -1; and
    // selecting one, brought into sight.
    virtual int SelectedRow() const = 0;
    virtual void SelectRow(int row) = 0;
};

class Tfrmledger : public TGuardedForm<Tfrmledger> {
public:
    // Lists the session's ledger, scored against a history chosen here or
    // else the session's; reads the file again when an entry is recorded.
    Tfrmledger(TLedgerView &view, TControlView &controls, TSession &session);
    ~Tfrmledger();
    Tfrmledger(const Tfrmledger &) = delete;
    Tfrmledger &operator=(const Tfrmledger &) = delete;

    // A control's event, from the front end: the handler its entry binds.
    void ControlEvent(TLgControl control);

    void FormCreate();
    void btnledgerClick();
    void btnhistoryClick();
    void btnscoreClick(); // also Enter in a field, and the window shown again
    void btnremoveClick();
    void btncancelClick(); // also closing the window
    // Esc: gives up waiting for another program, true then; false when
    // nothing waits, and Esc closes the window.
    bool Escape();
    void PricesChanged();
    void grdentriesHeaderClick(int column);
    // An entry was recorded, here or elsewhere: the session says so.
    void LedgerChanged();
    // A draw was added to the program's draws, or some imported: a score of
    // them is done again.
    void DrawsChanged();

    void JobTick(int elapsedMs);
    void JobFinished();
    // A history is read, or the ledger waited for: one job at a time, and
    // every handler that would start another does nothing meanwhile.
    bool Loading() const { return job_ != nullptr || ledgerJob_ != nullptr; }
    bool Waiting() const { return ledgerJob_ != nullptr; }

    const TLedger &Ledger() const { return ledgerData_; }
    const TLedgerScore &Score() const { return score_; }
    const TLedgerTable &Table() const { return table_; }

private:
    using THandler = void (Tfrmledger::*)();
    // Reads the ledger file again, then runs next: at once, or once another
    // program has let go of the file. A file that cannot be read shows why
    // in the status line, and nothing of it.
    void ReadThen(THandler next);
    void TakeLedger(const TLedgerPlace &place, TLedger ledger, const TLedgerFileError &error);
    void ScoreOrReadHistory();
    void EndJob();
    void HistoryRead();
    void Removed(const TLedgerJob &job);
    void Wait(std::unique_ptr<TLedgerJob> job);
    // The buttons that start a job off, 取消 shown, while one runs.
    void ShowWorking(bool working);
    void ShowScore();
    // The entry selected stays selected when the table is shown afresh
    // (new prices, a sort, an entry recorded elsewhere), wherever its row goes.
    void KeepSelection();
    void Reselect();
    TLedgerPrices Prices() const;
    const THistory *History(std::string &path);
    // A file field's path (UTF-8), and a path put in one.
    std::string FieldPath(TLgControl field) const;
    void ShowPath(TLgControl field, const std::string &path);
    std::string HistoryFieldPath() const;

    TLedgerView &view_;
    TControls<TLgControl> controls_;
    TSession &session_;
    TLedger ledgerData_;
    std::string ledgerError_;                // GBK, while the file cannot be read
    std::string shownLedger_, shownHistory_; // last put in the file fields, UTF-8
    std::unique_ptr<THistoryLoad> job_;
    std::unique_ptr<TLedgerJob> ledgerJob_; // while another program holds the ledger
    THandler afterRead_ = nullptr;          // a reading's next step, once it ends
    bool rereadAfter_ = false;              // recorded elsewhere while a job ran
    bool drawsChanged_ = false;             // since the draws were last read here
    // A history chosen here; otherwise the session's is used.
    std::string ownPath_; // UTF-8, empty when none
    THistory ownHistory_;
    std::string scoredPath_; // the history the score is of, UTF-8
    TLedgerScore score_;
    TLedgerTable table_;
    int keptId_ = 0; // the selected entry's id while the table is redone
};

} // namespace vostrel::form

// The ledger window, written once for every front end: the entries listed
// and scored against a draw history (Tfrmledger). The bet is recorded by the
// small dialog of recorddialog.h; the file itself, its lock and its rules are
// ledgerfile's, so the windows and vostrel-cli keep one ledger the same way.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "form/kit/controls.h"
#include "form/kit/controlview.h"
#include "form/kit/formkit.h"
#include "form/session/historyload.h"
#include "form/session/ledgerjob.h"
#include "form/session/session.h"
#include "ledger.h"
#include "ledgerfile.h"
#include "ledgertable.h"

namespace vostrel::form {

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

const TControlEntry &LgEntry(TLgControl control);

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

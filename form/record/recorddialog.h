// The small modal dialog that records the results box as a bet, written
// once for every front end: an issue and a multiple, then one entry added to
// the session's ledger, waiting off the dialog's thread while another program
// holds the file.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "form/kit/controls.h"
#include "form/kit/controlview.h"
#include "form/kit/formkit.h"
#include "form/session/ledgerchoice.h"
#include "form/session/ledgerjob.h"
#include "form/session/session.h"
#include "history.h"

namespace vostrel::form {

class TNewestDrawLoad;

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

const TControlEntry &RcEntry(TRcControl control);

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
    // dialog's thread once it has returned. One job at a time: the form
    // starts the next once the last has finished.
    virtual void StartJob(TFormJob &job) = 0;
};

class Tfrmrecord : public TGuardedForm<Tfrmrecord> {
public:
    // What it records goes into the session's ledger, and the session tells
    // the windows that list it.
    Tfrmrecord(TRecordView &view, TControlView &controls, TSession &session, TRecordDraft draft);
    // Gives up a wait under way; the front end waits for its thread after.
    ~Tfrmrecord();
    Tfrmrecord(const Tfrmrecord &) = delete;
    Tfrmrecord &operator=(const Tfrmrecord &) = delete;

    // A control's event, from the front end: the handler its entry binds.
    void ControlEvent(TRcControl control);

    // Without an issue proposed (from the back-test's history), the
    // program's draws are read on a thread for it, the dialog already open.
    void FormCreate();
    void Changed(); // the issue or the multiple: the cost line
    // Records at once, or, while another program holds the ledger, waits
    // for it on a thread with the dialog at the player's hand. An issue typed
    // while the draws are still read for the proposal is recorded once that
    // reading has stopped.
    void btnokClick();
    // Also Esc and the close box. While waiting it gives up and the dialog
    // stays, saying nothing was recorded; otherwise it closes the dialog.
    void btncancelClick();
    // A job has ended: the draws read (the issue proposed, unless one was
    // typed), or the wait for the ledger (recorded and the dialog closes,
    // given up, or an error).
    void JobFinished();
    bool Waiting() const { return job_ != nullptr || recordPending_; }
    bool Proposing() const { return proposal_ != nullptr; }

    // The id the entry was given, once recorded.
    std::optional<int> RecordedId() const { return id_; }
    const TLedgerEntry &Entry() const { return draft_.entry; }

private:
    void Recorded(const TLedgerJob &job);
    void ShowWaiting(bool waiting);
    void ProposalRead();

    TRecordView &view_;
    TControls<TRcControl> controls_;
    TSession &session_;
    TRecordDraft draft_;
    std::optional<int> id_;
    std::unique_ptr<TLedgerJob> job_;           // while waiting for another program
    std::unique_ptr<TNewestDrawLoad> proposal_; // while the draws are read for the issue
    bool recordPending_ = false;                // 记入 pressed while they are
};

// The dialog's first line: what will be recorded (GBK).
std::string RecordWhatText(const TLedgerEntry &entry);

} // namespace vostrel::form

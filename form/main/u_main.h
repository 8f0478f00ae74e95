// The main window's commands, written once for every front end. A front end
// implements TView for its toolkit and forwards its controls' events to
// Tfrmmain's handlers; all the window's behaviour lives here.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "form/kit/controlview.h"
#include "form/kit/formjob.h"
#include "form/kit/formkit.h"
#include "form/session/playchoice.h"
#include "form/session/runmemory.h"
#include "form/session/session.h"
#include "layout.h"
#include "numfilter.h"
#include "safewrite.h"

namespace vostrel::form {

// What the window needs beyond its controls, which it reaches through a
// TControlView keyed by TControl. Texts are GBK bytes; paths are UTF-8.
class TView : public TErrorView {
public:
    // A modal box captioned with the title: a message without an icon and
    // one button "确定". Errors show as every window's (TErrorView).
    virtual void ShowMessage(std::string_view ansiText) = 0;

    // Replaces the clipboard with this text, as plain text.
    virtual void SetClipboard(std::string_view ansiText) = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void CloseWindow() = 0;

    // The per-user shell folder of that name, or an empty text. Throws
    // TAppError for a stored value of the wrong type.
    virtual std::string ShellFolder(std::string_view name) = 0;
    // Shows the save dialog, set up afresh: filter 文本文件(*.txt), default
    // extension txt, no overwrite prompt, the system's title, an empty file
    // name, this initial folder (empty: the dialog's own). Nothing on cancel.
    virtual std::optional<std::string> AskSaveFile(const std::string &initialFolder) = 0;
    virtual TWriteResult WriteFile(const std::string &path, std::string_view bytes) = 0;

    // Where the conditions are kept between sessions (UTF-8); empty: not kept.
    virtual std::string PlayFilePath() { return DefaultPlayFilePath(); }

    // Runs the modal dialog that records draft in the session's ledger (a
    // Tfrmrecord over the toolkit's dialog); the new entry's id, nothing on
    // cancel.
    virtual std::optional<int> AskRecord(TRecordDraft draft) = 0;

    // job.Run() on a thread while the window goes on; Tfrmmain::JobTick
    // every 50 ms meanwhile, and JobFinished once it has returned, both back
    // on the window's thread.
    virtual void StartJob(TFormJob &job) = 0;
};

// "选择条件、容错和组选（Ctrl+T）" (UTF-8): a window's button's hint says what
// it is for and the key that does the same.
std::string WindowButtonHint(const TWindowRow &row);

class TNewestDrawLoad;

class Tfrmmain : public TGuardedForm<Tfrmmain> {
public:
    Tfrmmain(TView &view, TControlView &controls, TSession &session);
    // Gives up a reading under way; the front end waits for its thread after.
    ~Tfrmmain();
    Tfrmmain(const Tfrmmain &) = delete;
    Tfrmmain &operator=(const Tfrmmain &) = delete;

    // A button pressed or a field's text changed: what the control's entry
    // binds. The count caption and the check field show their hints through
    // the controls too.
    void ControlEvent(TControl control);
    // A mouse click into a field (moving in with Tab is none).
    void ControlClick(TControl control);

    void FormCreate();
    void btnfiltClick();
    void btncopyClick();
    void btncloseClick();
    void btnsaveClick();
    void edtcodeChange();
    void edtdjChange();
    void edtcodeClick();
    void edtreimaClick();
    void edtdanmaClick();
    // Records the results box as it stands in the ledger, with the inputs,
    // conditions and play of the last Filter run (the record window's row).
    void RecordClick();
    // The latest of the program's draws into 上期开奖, then Filter as it is
    // (menu entry 用最新开奖过滤). The draws are read on a thread: the
    // window answers meanwhile, 过滤 turns into 取消, and the caption above
    // the box says what is being waited for.
    void LatestDrawClick();
    // While the draws are read: says so once another program is found
    // holding them.
    void JobTick();
    // The reading has ended: Filter with the latest draw, or say why not.
    void JobFinished();
    bool Waiting() const { return latest_ != nullptr; }

private:
    // Writes that would not change a control are skipped, so that no change
    // event fires for them.
    void SetText(TControl control, std::string_view ansiText);
    void ShowWaiting(bool waiting);

    TView &view_;
    TControls<TControl> controls_;
    // Filter's play, read from its file by FormCreate; the ledger recorded in.
    TSession &session_;
    TRunMemory runMemory_;
    bool boxGroups_ = false;      // the last Filter run listed groups, not numbers
    bool writingVerdict_ = false; // the check field's change event is the form's own
    // The last Filter run's inputs as typed, for the ledger: the fields are
    // emptied after every run.
    struct TLastRun {
        int previous = 0;
        std::string kill, banker;
        TPlayChoice play;
    };
    std::optional<TLastRun> lastRun_;
    std::unique_ptr<TNewestDrawLoad> latest_; // while the draws are read
    std::string captionBefore_;               // the count caption the wait covers
};

// The candidate table, alive from start-up to exit and filled once by the
// main window when it is created.
extern TNumTable numtable;

} // namespace vostrel::form

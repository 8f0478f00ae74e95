// The window 开奖数据…: the program's own draws (draws.csv), newest first,
// with a row to add the latest draw, a paste or a file to import many, and
// the selected draw removed. Every change goes through the draws file's lock,
// so vostrel-cli importing at the same moment only makes the window wait.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drawsedit.h"
#include "drawstable.h"
#include "form/kit/controls.h"
#include "form/kit/controlview.h"
#include "form/kit/formkit.h"
#include "form/session/drawsjob.h"
#include "form/session/session.h"

namespace vostrel::form {

enum class TDwControl {
    grddraws,
    lblissue,
    edtissue,
    lbldate,
    edtdate,
    lbldraw,
    edtdraw,
    btnadd,
    btnpaste,
    btnimport,
    btnremove,
    lblresult, // what the last change did, or why it did nothing
    lblstatus, // what the file holds; its tooltip lists the missing issues
    btngaps,   // the missing issues in a box, shown only when some are missing
    btncancel, // shown only while another program holds the file
};
inline constexpr std::size_t kDwControlCount = static_cast<std::size_t>(TDwControl::btncancel) + 1;

class Tfrmdraws;

const TControlEntry &DwEntry(TDwControl control);

inline constexpr std::array<TDwControl, 9> kDwTabOrder = {
    TDwControl::edtissue,  TDwControl::edtdate,   TDwControl::edtdraw,
    TDwControl::btnadd,    TDwControl::grddraws,  TDwControl::btnpaste,
    TDwControl::btnimport, TDwControl::btnremove, TDwControl::btngaps,
};
// Enter in the add row's fields adds the draw.
inline constexpr TDwControl kDwDefaultButton = TDwControl::btnadd;

inline constexpr const char *kDwTitle = "开奖数据 - Vostrel";
inline constexpr int kDwWidth = 560, kDwHeight = 520;
inline constexpr int kDwMinWidth = 460, kDwMinHeight = 360;
std::array<TRect, kDwControlCount> DrawsLayout(int clientWidth, int clientHeight, int dpi);

inline constexpr const char *kImportDrawsTitle = "导入开奖历史文件";

// What the window needs beyond its controls, which it reaches through a
// TControlView keyed by TDwControl.
class TDrawsView : public TErrorView {
public:
    virtual void ShowMessage(std::string_view ansiText) = 0;
    // A question with 是 and 否; true for 是.
    virtual bool AskYesNo(std::string_view ansiText) = 0;
    // kImportDrawsTitle with the history filters; nothing on cancel (UTF-8).
    virtual std::optional<std::string> AskImportFile(const std::string &folder) = 0;
    // The clipboard's text as UTF-8, empty when it holds none.
    virtual std::string ClipboardText() = 0;
    virtual TDay Today() const = 0;
    // job.Run() on a thread; JobFinished back on the window's thread.
    virtual void StartJob(TFormJob &job) = 0;
};

class Tfrmdraws : public TGuardedForm<Tfrmdraws> {
public:
    // Keeps the session's draws file; tells the session after each change.
    Tfrmdraws(TDrawsView &view, TControlView &controls, TSession &session);
    ~Tfrmdraws();
    Tfrmdraws(const Tfrmdraws &) = delete;
    Tfrmdraws &operator=(const Tfrmdraws &) = delete;

    void ControlEvent(TDwControl control);

    void FormCreate(); // reads the file
    void btnaddClick();
    void btnpasteClick();
    void btnimportClick();
    void btnremoveClick();
    void btngapsClick();
    void btncancelClick();
    // Esc: gives up waiting, true then; false when nothing waits and Esc
    // closes the window.
    bool Escape();
    void grddrawsHeaderClick(int column);
    // Changed by another window or by this one: read again.
    void DrawsChanged();
    void JobFinished();
    bool Waiting() const { return job_ != nullptr; }

    const TDraws &Draws() const { return draws_; }
    const TDrawsTable &Table() const { return table_; }

private:
    void Start(std::unique_ptr<TDrawsJob> job);
    void Finished(TDrawsJob &job);
    void Take(TDrawsJob &job);
    void ShowWaiting(bool waiting);
    TDrawsPlace Place() const;

    TDrawsView &view_;
    TControls<TDwControl> controls_;
    TSession &session_;
    TDraws draws_;
    TDrawsTable table_;
    std::string gaps_;               // GBK, the missing issues
    std::string folder_;             // where the import dialog opens next
    std::int64_t keep_ = -1;         // the issue to select once read again
    std::string dateNote_;           // GBK: the added draw's date runs backwards
    std::unique_ptr<TDrawsJob> job_; // while another program holds the file
    bool rereadAfter_ = false;       // changed elsewhere while a job ran
};

} // namespace vostrel::form

// The main window on Win32: the controls of form/layout.h as native controls,
// their events forwarded to the shared handlers of form::Tfrmmain.
#pragma once

#include <array>
#include <memory>

#include "form/main/u_main.h"
#include "ui/win32/kit/u_ctlview.h"
#include "ui/win32/kit/u_factory.h"
#include "ui/win32/kit/u_loader.h"
#include "ui/win32/kit/winapi.h"

namespace vostrel::win32 {

class Tfrmbacktest;
class Tfrmconditions;
class Tfrmledger;
class Tfrmdraws;
class Tfrmtrend;
class Tfrmrecord;

void RegisterWindowClass();

// A window of the table as the main window keeps it, whatever its class.
class TOpenedWindow {
public:
    virtual ~TOpenedWindow() = default;
    virtual void Show() = 0;
    virtual bool PreTranslate(MSG &message) = 0;
    // A handler of the window waits in a box of its own: the window is
    // withdrawn rather than destroyed under it.
    virtual bool Handling() const = 0;
    virtual void Withdraw() = 0;
};

class Tfrmmain final : public form::TView, private TOwnControls {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmmain";

    // What the constructor leaves to Show(). The program's own window is
    // shown as soon as what the player sees is made, and makes its hints
    // and reads the conditions file right after its first paint, before its
    // first message; a window a test drives is whole before it is shown.
    enum class TStartup { Whole, ShowFirst };

    // Creates the window and its controls, and with TStartup::Whole its hints
    // and runs FormCreate; the window is shown by Show(). A main window ends
    // the message loop when destroyed.
    // Every window it opens shares session; made without one, as tests do,
    // it has a session of its own.
    explicit Tfrmmain(form::TSession &session, bool mainWindow = true, TStartup startup = TStartup::Whole);
    explicit Tfrmmain(bool mainWindow = true, TStartup startup = TStartup::Whole);
    ~Tfrmmain() override;
    Tfrmmain(const Tfrmmain &) = delete;
    Tfrmmain &operator=(const Tfrmmain &) = delete;

    void Show(int showCommand = SW_SHOWNORMAL);
    // Keyboard navigation for a message taken from the queue: Tab, Enter and
    // the default button. True when the message needs no further dispatch.
    bool PreTranslate(MSG &message);
    // Handles every message waiting in the queue, as the program's loop does,
    // without waiting for more: for tests and benchmarks that drive the window.
    void DispatchPending();

    HWND Handle() const { return hwnd_; }
    HWND Control(form::TControl control) const { return controls_.Handle(static_cast<int>(control)); }
    int Dpi() const { return dpi_; }
    bool Busy() const { return busy_; }
    // The hint a control shows, as the tooltip holds it, and the tooltip.
    std::wstring Hint(form::TControl control) const;
    HWND HintWindow() const { return tooltip_; }

    // Opens a window of the table as its row says: made on first use by the
    // factory and brought forward, or run by the form.
    void OpenWindow(form::TWindow window);
    // The windows made so far, for tests; nullptr before the first opening.
    Tfrmbacktest *Backtest() const;
    Tfrmconditions *Conditions() const;
    Tfrmledger *Ledger() const;
    Tfrmdraws *Draws() const;
    Tfrmtrend *Trend() const;
    // The record dialog while it runs (AskRecord), or nullptr.
    Tfrmrecord *Record() const { return record_; }
    // The results box's menu with the entries enabled as the box stands now;
    // the caller destroys it. An entry's id is its command's number plus one.
    HMENU CreateBoxMenu() const;
    void RunBoxCommand(form::TBoxCommand command);

    // form::TView
    void ShowMessage(std::string_view ansiText) override;
    void ShowErrorBox(std::string_view ansiText) override;
    void SetClipboard(std::string_view ansiText) override;
    void SetBusy(bool busy) override;
    void CloseWindow() override;
    std::string ShellFolder(std::string_view name) override;
    std::optional<std::string> AskSaveFile(const std::string &initialFolder) override;
    TWriteResult WriteFile(const std::string &path, std::string_view bytes) override;
    std::optional<int> AskRecord(form::TRecordDraft draft) override;
    void StartJob(form::TFormJob &job) override;

    // The form, for tests that watch a reading under way.
    const form::Tfrmmain &Form() const { return form_; }

private:
    Tfrmmain(std::unique_ptr<form::TSession> own, bool mainWindow, TStartup startup);
    friend void RegisterWindowClass();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // TOwnControls: the fields that take the mouse and keys first.
    void Made(int control, HWND hwnd) override;
    void CreateTooltip();
    // The first focus, the hints and FormCreate: nothing the first paint shows.
    void FinishStartup();
    // At a point on the screen, or at the caret for (-1, -1).
    void ShowBoxMenu(POINT at);
    // Ctrl with this letter pressed in the main window, whichever control has the focus.
    bool IsCtrlKey(const MSG &message, WPARAM letter) const;
    // The factory: the window's class for its row.
    std::unique_ptr<TOpenedWindow> MakeWindow(form::TWindow window);
    template <class W> W *Opened(form::TWindow window) const;
    // The windows the button slots have no room for, in a menu under 更多.
    void MoreClick();
    // Places the window, the controls and the font for a resolution; the
    // table's pixels are those of 96 DPI.
    void ApplyDpi(int dpi, const RECT *suggested);
    // The controls' font and the hints' width for a resolution.
    void ApplyFont(int dpi);
    void Run(void (form::Tfrmmain::*handler)());
    std::optional<form::TControl> ControlOf(HWND hwnd) const;

    std::unique_ptr<form::TSession> ownSession_; // without a session given
    form::TSession &session_;
    HWND hwnd_ = nullptr;
    TWinControls controls_{hwnd_, form::kControlCount};
    form::Tfrmmain form_{*this, controls_, session_};
    // After the form: it goes first, waiting for the job the form owns.
    THistoryReader reader_; // the program's draws read for the latest-draw filter
    HFONT font_ = nullptr;
    HWND tooltip_ = nullptr;
    // The windows made so far, by their rows. They listen to the session,
    // so they go before a session of its own.
    std::array<std::unique_ptr<TOpenedWindow>, form::kWindowCount> windows_;
    Tfrmrecord *record_ = nullptr;
    int dpi_ = 96;
    bool busy_ = false;
    bool mainWindow_;
    bool started_ = false; // FinishStartup has run
};

} // namespace vostrel::win32

// What the resizable windows beside the main one (back-test, ledger, draws,
// trend) share on Win32: their class, their making, the font and places at
// each DPI, the keys and messages every one of them answers alike, the
// boxes, and the thread that reads their files. The controls come from each
// window's layout table through the one maker; a window adds their places,
// its own tables and charts, and the messages of its own.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "u_ctlview.h"
#include "u_factory.h"
#include "u_loader.h"
#include "winapi.h"

namespace vostrel::win32 {

struct TToolShape {
    const wchar_t *className;
    const char *title;       // UTF-8
    int width, height;       // at 96 DPI, the client area
    int minWidth, minHeight; // likewise, the least it may be dragged to
    const char *part;        // names the window when it cannot be made
    std::span<const form::TControlEntry> table;
    std::span<const int> order; // made first, as Tab walks them
    // A window of a fixed size leaves out the sizing frame and maximize box.
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
};

class TToolWindow : protected TOwnControls {
public:
    static constexpr int kFirstControlId = 100;
    static int ControlId(int control) { return kFirstControlId + control; }

    TToolWindow(const TToolWindow &) = delete;
    TToolWindow &operator=(const TToolWindow &) = delete;

    HWND Handle() const { return hwnd_; }
    int Dpi() const { return dpi_; }
    const TWinControls &Controls() const { return controls_; }
    // The tooltip window of the controls' hints; none where it could not be made.
    HWND HintWindow() const { return hints_; }
    // Shows the window in front, restored if minimised; shown again, it
    // calls Reopened.
    void Show();
    // Tab, Enter, Esc and the window's own keys for a message of this window
    // taken from the queue. True when handled.
    bool PreTranslate(MSG &message);
    // A handler waiting in a box of its own keeps the object alive.
    bool Handling() const { return handling_ > 0; }
    // Hidden, any reading given up, while such a handler returns.
    void Withdraw();

protected:
    explicit TToolWindow(const TToolShape &shape);
    // Destroy must have run: a window's thread and messages reach members of
    // the window that are gone by the time this runs.
    virtual ~TToolWindow();

    // The window and its controls, hidden, in the font of its screen. Called
    // by the window's constructor, whose members the messages reach. A
    // window with an owner (a dialog) opens centred on it, on its screen.
    void Make(HWND owner = nullptr);
    HWND Owner() const { return owner_; }
    // The reading stopped and the window destroyed: the first thing each
    // window's destructor does.
    void Destroy();

    void ApplyDpi(int dpi, const RECT *suggested);
    // The window's handlers, counted while they run; a fault is shown.
    template <class Form> void Run(Form &form, void (Form::*handler)())
    {
        ++handling_;
        form.Guarded(handler);
        --handling_;
    }
    template <class F> void RunGuarded(F &&handler)
    {
        ++handling_;
        try {
            handler();
        } catch (const std::exception &error) {
            ErrorBox(error.what());
        }
        --handling_;
    }
    // The boxes the forms ask through. The error box keeps the window alive
    // as a handler does: the session may run one that ends in it.
    void ErrorBox(std::string_view ansiText);
    void InfoBox(std::string_view ansiText);
    bool YesNoBox(std::string_view ansiText); // No is the default

    // Where the layout puts each control in a client area of this size.
    virtual std::vector<form::TRect> Places(int width, int height) const = 0;
    void PlaceControls();
    // The font is new (made at a new DPI): what is measured in it.
    virtual void FontChanged() {}
    // Esc, after the window's own use of it.
    virtual void Escape() { Close(); }
    // The close box and Alt+F4.
    virtual void Close() = 0;
    virtual void Reopened() {}
    // The reading thread is done.
    virtual void JobDone() {}
    virtual bool Key(const MSG &) { return false; }
    virtual LRESULT Notify(const NMHDR &header);
    // A window's own messages first; what it leaves, to this.
    virtual LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    TWinControls controls_;
    // What a form's SetHint shows over a control: the figures behind a
    // window's plain words. Made with the controls; none where it cannot be.
    HWND hints_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    int handling_ = 0;
    THistoryReader reader_;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // What was read while the window waited for its first paint (or its
    // next), handed over once that is done.
    static void CALLBACK DoneAfterPaint(HWND hwnd, UINT message, UINT_PTR timer, DWORD time);
    void RegisterClassOnce() const;
    // The window's size and least size at a DPI, fitted to the work area of
    // its screen (the primary one before it is made), frame and all.
    form::TWindowFit Fit(int dpi) const;
    // Where it first opens: the fitted size, centred on that work area.
    RECT FirstPlace(int dpi) const;

    const TToolShape &shape_;
    HWND owner_ = nullptr;
    int defaultButton_ = -1; // Enter presses it from any control but a button
    bool made_ = false;      // the controls are there to be placed
    bool opened_ = false;
    int donesWaiting_ = 0;
};

} // namespace vostrel::win32

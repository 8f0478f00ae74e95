// The draws window on Win32: making and placing its controls, its messages,
// and the boxes, dialogs and clipboard the form asks through.
#include "drawswindow.h"

#include <commctrl.h> // after windows.h, which drawswindow.h brings

#include "form/kit/windowtext.h"
#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TDwControl;

namespace {

const std::vector<int> kOrder = OrderOf(form::kDwTabOrder);
const TToolShape kShape{Tfrmdraws::kClassName,
                        form::kDwTitle,
                        form::kDwWidth,
                        form::kDwHeight,
                        form::kDwMinWidth,
                        form::kDwMinHeight,
                        form::kDrawsWindowPart,
                        {&form::DwEntry(form::TDwControl{}), form::kDwControlCount},
                        kOrder};

} // namespace

Tfrmdraws::Tfrmdraws(form::TSession &session) : TToolWindow(kShape), form_(*this, controls_, session)
{
    Make();
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TDwControl>(control));
        --handling_;
    });
    RunGuarded([&] { form_.FormCreate(); });
    controls_.LastFocus() = GetFocus();
}

Tfrmdraws::~Tfrmdraws()
{
    Destroy();
}

// vostrel-cli may have changed the file meanwhile; the first time the window
// has just read it.
void Tfrmdraws::Reopened()
{
    Run(form_, &form::Tfrmdraws::DrawsChanged);
}

// One draw is removed at a time.
TOwnControls::TTable Tfrmdraws::Table(int)
{
    return {draws_, true};
}

void Tfrmdraws::FontChanged()
{
    draws_.SetColumnWidths(font_, dpi_);
}

std::vector<form::TRect> Tfrmdraws::Places(int width, int height) const
{
    const auto places = form::DrawsLayout(width, height, dpi_);
    return {places.begin(), places.end()};
}

void Tfrmdraws::Close()
{
    // A wait under way is not wanted any more: the file stays as it was.
    Run(form_, &form::Tfrmdraws::btncancelClick);
    ShowWindow(hwnd_, SW_HIDE);
}

// A wait first, the window after.
void Tfrmdraws::Escape()
{
    bool gaveUp = false;
    RunGuarded([&] { gaveUp = form_.Escape(); });
    if (!gaveUp)
        Close();
}

void Tfrmdraws::JobDone()
{
    if (reader_.Finish())
        Run(form_, &form::Tfrmdraws::JobFinished);
}

LRESULT Tfrmdraws::Notify(const NMHDR &header)
{
    if (draws_.Owns(header))
        return draws_.Notify(header,
                             [this](int column) { RunGuarded([&] { form_.grddrawsHeaderClick(column); }); });
    return TToolWindow::Notify(header);
}

std::optional<std::string> Tfrmdraws::AskImportFile(const std::string &folder)
{
    return AskOpenFile(hwnd_, folder, form::kImportDrawsTitle,
                       {form::kHistoryFilters[0], form::kHistoryFilters[1]});
}

std::string Tfrmdraws::ClipboardText()
{
    std::string text;
    if (!OpenClipboard(hwnd_))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = Narrow(chars);
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

form::TDay Tfrmdraws::Today() const
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

void Tfrmdraws::StartJob(form::TFormJob &job)
{
    reader_.Start(hwnd_, job);
}

} // namespace vostrel::win32

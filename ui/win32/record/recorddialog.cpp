#include "recorddialog.h"

#include "form/main/layout.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TRcControl;

namespace {

const std::vector<int> kOrder = OrderOf(form::kRcTabOrder);
const TToolShape kShape{Tfrmrecord::kClassName,
                        form::kRcTitle,
                        form::kRcWidth,
                        form::kRcHeight,
                        form::kRcWidth,
                        form::kRcHeight,
                        form::kRecordDialogPart,
                        {&form::RcEntry(TRcControl{}), form::kRcControlCount},
                        kOrder,
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                        WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT};

} // namespace

Tfrmrecord::Tfrmrecord(HWND owner, form::TSession &session, form::TRecordDraft draft)
    : TToolWindow(kShape), form_(*this, controls_, session, std::move(draft))
{
    Make(owner);
    form_.FormCreate();
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TRcControl>(control));
        --handling_;
    });
}

Tfrmrecord::~Tfrmrecord()
{
    Destroy();
}

std::vector<form::TRect> Tfrmrecord::Places(int, int) const
{
    // One size: the places do not follow the client area.
    const auto places = form::RecordLayout(dpi_);
    return {places.begin(), places.end()};
}

std::optional<int> Tfrmrecord::Run()
{
    closed_ = false;
    const HWND owner = Owner();
    if (owner)
        EnableWindow(owner, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    MSG message;
    while (!closed_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) { // the program ends: the outer loop must see it too
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        if (IsDialogMessageW(hwnd_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The program ending while the ledger is waited for: nothing is recorded.
    reader_.Stop();
    // The owner first, so that it is the window activated when this one goes.
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    ShowWindow(hwnd_, SW_HIDE);
    return form_.RecordedId();
}

void Tfrmrecord::StartJob(form::TFormJob &job)
{
    reader_.Start(hwnd_, job);
}

void Tfrmrecord::Close()
{
    TToolWindow::Run(form_, &form::Tfrmrecord::btncancelClick);
}

void Tfrmrecord::JobDone()
{
    if (reader_.Finish())
        TToolWindow::Run(form_, &form::Tfrmrecord::JobFinished);
}

} // namespace vostrel::win32

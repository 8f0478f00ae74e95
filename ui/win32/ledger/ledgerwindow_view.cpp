// What the ledger window shows beyond its controls' texts and numbers, which
// the renderer keeps, and the boxes and dialogs it asks through; the progress
// bar and the table are the back-test window's too (u_controls.h, u_list.h).
#include "ledgerwindow.h"

#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TLgControl;

void Tfrmledger::SetBusy(bool busy)
{
    busy_ = busy;
    ShowBusyCursor(hwnd_, busy);
}

std::optional<std::string> Tfrmledger::AskHistoryFile(const std::string &folder)
{
    return AskOpenFile(hwnd_, folder, form::kOpenHistoryTitle,
                       {form::kHistoryFilters[0], form::kHistoryFilters[1]});
}

std::optional<std::string> Tfrmledger::AskLedgerFile(const std::string &folder)
{
    return AskOpenFile(hwnd_, folder, form::kOpenLedgerTitle,
                       {form::kLedgerFilters[0], form::kLedgerFilters[1]});
}

void Tfrmledger::StartJob(form::TFormJob &job)
{
    reader_.Start(hwnd_, job);
}

} // namespace vostrel::win32

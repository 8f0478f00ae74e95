// What the ledger window shows beyond its controls' texts and numbers, which
// the renderer keeps, and the boxes and dialogs it asks through; the progress
// bar and the table are the back-test window's too (u_controls.h, u_list.h).
#include "ledgerwindow.h"

#include "u_controls.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TLgControl;

void Tfrmledger::SetProgress(int permille)
{
    SetProgressBar(Control(TLgControl::barread), permille);
}

void Tfrmledger::SetBusy(bool busy)
{
    busy_ = busy;
    ShowBusyCursor(hwnd_, busy);
}

void Tfrmledger::ShowMessage(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK);
}

void Tfrmledger::ShowErrorBox(std::string_view ansiText)
{
    // The session may run a handler that ends here (an entry recorded
    // elsewhere): the box keeps the window alive as the handlers' boxes do.
    ++handling_;
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
    --handling_;
}

bool Tfrmledger::AskYesNo(std::string_view ansiText)
{
    return MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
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

void Tfrmledger::TableChanged()
{
    entries_.Changed();
}

int Tfrmledger::SelectedRow() const
{
    return entries_.SelectedRow();
}

void Tfrmledger::SelectRow(int row)
{
    entries_.SelectRow(row);
}

} // namespace vostrel::win32

// The back-test window's files: the system's open and save dialogs, writing
// the CSV, and reading a history on a thread of its own while the window
// goes on painting.
#include "u_backtest.h"

#include <commdlg.h> // after windows.h, which u_backtest.h brings

#include <vector>

#include "u_public.h"

namespace vostrel::win32 {

namespace {

// Points the dialog at the caller's buffer; nMaxFile counts characters. On cancel or failure the
// result is nothing. Otherwise the chosen path comes back converted from UTF-16 to UTF-8.
std::optional<std::string> RunFileDialog(OPENFILENAMEW &dialog, std::vector<wchar_t> &file, bool save)
{
    dialog.lStructSize = sizeof(dialog);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    if (!ShowFileDialog(dialog, save))
        return std::nullopt;
    return Narrow(file.data());
}

} // namespace

std::optional<std::string> Tfrmbacktest::AskHistoryFile(const std::string &folder)
{
    // Zero-filled, so the dialog opens with an empty name field.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring start = Widen(folder);
    const std::wstring title = Widen(form::kOpenHistoryTitle);
    const std::wstring filter = FilterText({form::kHistoryFilters[0], form::kHistoryFilters[1]});
    OPENFILENAMEW dialog{};
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    // An empty folder passes null, which leaves the starting folder to the dialog.
    dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    return RunFileDialog(dialog, file, false);
}

std::optional<std::string> Tfrmbacktest::AskCsvFile(const std::string &folder, const std::string &name)
{
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring proposed = Widen(name);
    // At most size - 1 characters are copied, so the last zero stays as the terminator; a longer
    // name is cut.
    proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
    const std::wstring start = Widen(folder);
    const std::wstring title = Widen(form::kSaveCsvTitle);
    const std::wstring filter = FilterText({form::kCsvFilter});
    const std::wstring extension = Widen(form::kCsvExtension);
    OPENFILENAMEW dialog{};
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    dialog.lpstrTitle = title.c_str();
    // Appended when the user types a name with no extension.
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    return RunFileDialog(dialog, file, true);
}

TWriteResult Tfrmbacktest::WriteFile(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(path, bytes);
}

// job_ is set before the thread starts because the thread reads it. Without a thread the job runs
// here and kLoadDone is posted anyway, so both cases end in FinishLoad.
void Tfrmbacktest::StartLoad(form::THistoryLoad &job)
{
    job_ = &job;
    loadStart_ = GetTickCount();
    // The thread gets this window; FinishLoad waits for the thread before the object may go.
    thread_ = CreateThread(nullptr, 0, &Tfrmbacktest::LoadThread, this, 0, nullptr);
    if (!thread_) { // no thread to be had: read here, the window waits
        job.Run();
        PostMessageW(hwnd_, kLoadDone, 0, 0);
        return;
    }
    SetTimer(hwnd_, kLoadTimer, 50, nullptr);
}

// Touches nothing of the window but its handle: the message says it is done.
DWORD WINAPI Tfrmbacktest::LoadThread(void *param)
{
    auto *self = static_cast<Tfrmbacktest *>(param);
    self->job_->Run();
    PostMessageW(self->hwnd_, kLoadDone, 0, 0);
    return 0;
}

// Does nothing when no load is under way. It waits for the thread to end before closing its
// handle, and clears job_ before LoadFinished runs, so a second call returns at once.
void Tfrmbacktest::FinishLoad()
{
    if (!job_)
        return;
    KillTimer(hwnd_, kLoadTimer);
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    job_ = nullptr;
    Run(&form::Tfrmbacktest::LoadFinished);
}

} // namespace vostrel::win32

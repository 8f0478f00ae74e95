// The back-test window's files: the system's open and save dialogs, writing
// the CSV, and reading a history on a thread (u_loader.h).
#include "backtestwindow.h"

#include <commdlg.h> // after windows.h, which backtestwindow.h brings

#include <vector>

#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

namespace {

// Fills the size and buffer fields, then shows the dialog; the chosen path comes back narrowed, or
// nothing when ShowFileDialog reports false.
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
    return AskOpenFile(hwnd_, folder, form::kOpenHistoryTitle,
                       {form::kHistoryFilters[0], form::kHistoryFilters[1]});
}

std::optional<std::string> Tfrmbacktest::AskCsvFile(const std::string &folder, const std::string &name)
{
    // 32768 wide characters hold the longest path Windows allows, 32767, plus its NUL.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring proposed = Widen(name);
    // The buffer is zero-filled and the copy stops one short of its end, so the proposed name
    // always ends in NUL; a longer name is cut.
    proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
    const std::wstring start = Widen(folder);
    const std::wstring title = Widen(form::kSaveCsvTitle);
    const std::wstring filter = FilterText({form::kCsvFilter});
    const std::wstring extension = Widen(form::kCsvExtension);
    OPENFILENAMEW dialog{};
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    // An empty folder passes null, leaving the start folder to the dialog.
    dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    // OFN_OVERWRITEPROMPT asks before an existing file is replaced; OFN_PATHMUSTEXIST refuses a
    // folder that does not exist.
    dialog.Flags =
        OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    return RunFileDialog(dialog, file, true);
}

TWriteResult Tfrmbacktest::WriteFile(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(path, bytes);
}

void Tfrmbacktest::StartLoad(form::THistoryLoad &job)
{
    reader_.Start(hwnd_, job);
}

void Tfrmbacktest::JobDone()
{
    // The form hears of the end only when reader_.Finish reports true.
    if (reader_.Finish())
        Run(form_, &form::Tfrmbacktest::LoadFinished);
}

} // namespace vostrel::win32

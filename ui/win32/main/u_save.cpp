// The Save command's dialog on Win32.
#include "u_main.h"

#include <commdlg.h> // after windows.h, which u_main.h brings

#include <vector>

#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

std::optional<std::string> Tfrmmain::AskSaveFile(const std::string &initialFolder)
{
    // Every Save fills the structure anew: an empty file name, the folder
    // given, and no title, so the system's own.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring folder = Widen(initialFolder);
    const std::wstring filter = FilterText({form::kSaveFilter});
    const std::wstring extension = Widen(form::kSaveExtension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = extension.c_str();
    // The dialog's defaults otherwise: no overwrite prompt, no check that the
    // folder or file exists.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!ShowFileDialog(dialog, true))
        return std::nullopt;
    return Narrow(file.data());
}

} // namespace vostrel::win32

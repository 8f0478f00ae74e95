// The Windows window program: its one window and the message loop.
#include <exception>

#include "texts.h"
#include "ui/win32/kit/u_public.h"
#include "ui/win32/main/u_main.h"

namespace {

int Run(int showCommand)
{
    using vostrel::win32::Tfrmmain;
    // What the windows share, made before the first of them and left after the last.
    vostrel::form::TSession session;
    Tfrmmain frmmain(session, true, Tfrmmain::TStartup::ShowFirst);
    frmmain.Show(showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (frmmain.PreTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // A main window the system would not make ends the program with the
    // reason in the player's words, not the runtime's own abort box.
    try {
        return Run(showCommand);
    } catch (const std::exception &error) {
        MessageBoxW(nullptr, vostrel::win32::FromAnsi(vostrel::ErrorDisplayText(error.what())).c_str(),
                    L"Vostrel", MB_OK | MB_ICONERROR);
    }
    return 1;
}

// Prints where the window and its controls are, for the DPI test to start at
// another resolution: "window DPI WIDTH HEIGHT", "client LEFT TOP"
// (where the client area starts in the window), then "NAME LEFT TOP WIDTH HEIGHT".
#include <cstdio>

#include "u_main.h"

int main()
{
    vostrel::win32::Tfrmmain window(false);
    window.Show();
    RECT outer;
    GetWindowRect(window.Handle(), &outer);
    std::printf("window %d %ld %ld\n", window.Dpi(), outer.right - outer.left, outer.bottom - outer.top);
    POINT client{0, 0};
    ClientToScreen(window.Handle(), &client);
    std::printf("client %ld %ld\n", client.x - outer.left, client.y - outer.top);
    for (const vostrel::form::TControlEntry &entry : vostrel::form::kLayout) {
        RECT r;
        GetWindowRect(window.Control(entry.id), &r);
        MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT *>(&r), 2);
        std::printf("%s %ld %ld %ld %ld\n", entry.name, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(
                   SendMessageW(window.Control(vostrel::form::TControl::btnfilt), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    std::printf("font %ld\n", font.lfHeight);
    return 0;
}

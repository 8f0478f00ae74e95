// A window or part the system will not make, under Wine: a hook refuses one
// kind of window, as a system out of window resources does, and the player
// reads why in Chinese, with no half-made window left behind.
#include "wintest.h"

#include <commctrl.h> // after windows.h, which wintest.h brings

#include <functional>

#include "form/main/u_main.h"
#include "ui/win32/backtest/backtestwindow.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel {
namespace {

using wintest::TBoxScript;

// Refuses every window of one class made on this thread while it lives.
class TRefuseClass {
public:
    explicit TRefuseClass(const wchar_t *name)
    {
        refused_ = name;
        hook_ = SetWindowsHookExW(WH_CBT, &TRefuseClass::Hook, nullptr, GetCurrentThreadId());
    }
    ~TRefuseClass()
    {
        UnhookWindowsHookEx(hook_);
        refused_ = nullptr;
    }
    TRefuseClass(const TRefuseClass &) = delete;
    TRefuseClass &operator=(const TRefuseClass &) = delete;
    bool Installed() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        wchar_t name[64] = {};
        if (code == HCBT_CREATEWND && refused_ && GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64) &&
            _wcsicmp(name, refused_) == 0)
            return 1; // the window is not made
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline const wchar_t *refused_ = nullptr;
    HHOOK hook_ = nullptr;
};

struct TNotMadeCase {
    const wchar_t *refusedClass;
    std::wstring says; // the start of the message, the system's number after it
};

TEST(WindowNotMade, TheBackTestWindowSaysWhichPartInChinese)
{
    const TNotMadeCase cases[] = {
        {win32::Tfrmbacktest::kClassName,
         L"不能建立历史回测窗口：系统资源不足，请关闭一些窗口后再试（系统错误 "},
        {WC_LISTVIEWW, L"不能建立表格：系统资源不足"},
        {UPDOWN_CLASSW, L"不能建立数字框的上下箭头：系统资源不足"},
        {PROGRESS_CLASSW, L"不能建立进度条：系统资源不足"},
        {WC_EDITW, L"不能建立历史回测窗口：系统资源不足"},
    };
    win32::Tfrmmain window(false);
    window.Show();
    wintest::Pump(window, 50);
    for (const TNotMadeCase &c : cases) {
        SCOPED_TRACE(wintest::Utf8(c.refusedClass));
        TBoxScript boxes;
        {
            TRefuseClass refuse(c.refusedClass);
            ASSERT_TRUE(refuse.Installed());
            window.OpenWindow(vostrel::form::TWindow::Backtest);
        }
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, c.says.size()), c.says)
            << wintest::Utf8(boxes.Seen()[0].text);
        EXPECT_TRUE(boxes.Seen()[0].hasIcon);
        EXPECT_EQ(FindWindowW(win32::Tfrmbacktest::kClassName, nullptr), nullptr)
            << "no half-made window stays";
    }
    // The system making windows again, the window opens as ever.
    TBoxScript boxes;
    window.OpenWindow(vostrel::form::TWindow::Backtest);
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_NE(FindWindowW(win32::Tfrmbacktest::kClassName, nullptr), nullptr);
}

TEST(WindowNotMade, TheMainWindowSaysItInChinese)
{
    TRefuseClass refuse(win32::Tfrmmain::kClassName);
    try {
        win32::Tfrmmain window(false);
        ADD_FAILURE() << "the window was made";
    } catch (const form::TAppError &error) {
        EXPECT_EQ(win32::FromAnsi(error.what()).rfind(L"不能建立主窗口：系统资源不足", 0), 0u)
            << wintest::Utf8(win32::FromAnsi(error.what()));
    }
}

} // namespace
} // namespace vostrel

// Ctrl+R after 用最新开奖过滤 on Win32: the record dialog opens, and the issue
// after the program's newest draw appears in it once the draws are read on
// the dialog's thread, as on Linux.
#include "wintest.h"

#include "drawsfile.h"
#include "ledgerfile.h"
#include "ui/win32/record/recorddialog.h"

namespace {

using namespace vostrel;
using form::TControl;
using form::TRcControl;
using win32::Tfrmmain;
using wintest::PumpUntil;
using wintest::WindowText;

// Inside the dialog's own loop, where only timers reach the test: notes the
// issue once the field shows one, then closes the dialog as Esc does.
class TProposalWatch {
public:
    explicit TProposalWatch(Tfrmmain &window) : window_(window)
    {
        active_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &TProposalWatch::OnTimer);
    }
    ~TProposalWatch()
    {
        KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    TProposalWatch(const TProposalWatch &) = delete;
    TProposalWatch &operator=(const TProposalWatch &) = delete;

    bool opened = false;
    std::wstring issue;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        TProposalWatch *self = active_;
        win32::Tfrmrecord *dialog = self ? self->window_.Record() : nullptr;
        if (!dialog || !IsWindowVisible(dialog->Handle()))
            return;
        self->opened = true;
        if (!self->issue.empty())
            return;
        self->issue = WindowText(dialog->Control(TRcControl::edtissue));
        if (!self->issue.empty())
            PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
    }

    Tfrmmain &window_;
    UINT_PTR timer_ = 0;
    static inline TProposalWatch *active_ = nullptr;
};

TEST(RecordProposal, CtrlRAfterTheLatestDrawProposesTheIssueAfterIt)
{
    wintest::TAppDataFolder appData;
    TDraws draws;
    draws.entries.push_back({"2026122", 2026122, "2026-05-02", 456});
    draws.entries.push_back({"2026123", 2026123, "2026-05-03", 581});
    ASSERT_TRUE(ImportDrawsFile(DefaultDrawsPlace(), draws).error.Ok());

    Tfrmmain window(false);
    window.Show();
    SetForegroundWindow(window.Handle());
    window.RunBoxCommand(form::TBoxCommand::LatestDraw);
    ASSERT_TRUE(PumpUntil(
        window, [&] { return !window.Form().Waiting(); }, 10000));
    ASSERT_NE(WindowText(window.Control(TControl::lblkj)).find(L"581"), std::wstring::npos);

    TProposalWatch watch(window);
    window.RunBoxCommand(form::TBoxCommand::Record);
    ASSERT_TRUE(PumpUntil(
        window, [&] { return watch.opened && !window.Record(); }, 10000));
    EXPECT_EQ(watch.issue, L"2026124");
}

} // namespace

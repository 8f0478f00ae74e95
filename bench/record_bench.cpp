// Ctrl+R on two million of the program's draws: how long the window's thread
// is held before the record dialog shows, as it was (the draws read whole on
// that thread for the issue to propose) and as it is (the dialog made, the
// reading handed to a thread), and how long that thread then takes until the
// issue is proposed. The same for 用最新开奖过滤: the window's own time and
// the reading's. Prints the figures; a timed test would fail on a busy
// machine for nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "drawsfile.h"
#include "form/record/recorddialog.h"
#include "form/session/historyload.h"
#include "history_gen.h"
#include "process.h"

namespace {

using namespace vostrel;
using Clock = std::chrono::steady_clock;

constexpr int kDraws = 2'000'000;

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The dialog's controls and view, keeping what the form writes; the job it
// starts is kept, not run, as a front end hands it to a thread.
class TBenchDialog : public form::TControlView, public form::TRecordView {
public:
    std::map<int, std::string> texts;
    form::TFormJob *job = nullptr;

    std::string Text(int control) const override
    {
        const auto at = texts.find(control);
        return at == texts.end() ? std::string() : at->second;
    }
    void SetText(int control, std::string_view text) override { texts[control] = std::string(text); }
    bool Checked(int) const override { return false; }
    void SetChecked(int, bool) override {}
    double Number(int) const override { return 1; }
    void SetNumber(int, double) override {}
    void SetRange(int, double, double) override {}
    void SetEnabled(int, bool) override {}
    void SetVisible(int, bool) override {}
    void Focus(int) override {}
    void SetHint(int, std::string_view) override {}
    void Refresh(int) override {}
    int SelectedRow(int) const override { return -1; }
    void SelectRow(int, int) override {}
    void SetProgress(int, int) override {}
    void ShowErrorBox(std::string_view text) override
    {
        std::printf("error: %.*s\n", int(text.size()), text.data());
    }
    void CloseDialog() override {}
    void StartJob(form::TFormJob &started) override { job = &started; }
};

} // namespace

int main()
{
    test::TTempDir dir;
    const TDrawsPlace place = DrawsPlaceAt(dir / "draws.csv");
    {
        const TDraws draws = DrawsOfHistory(ReadHistory(test::MakeHistoryText(kDraws, 20020101)).history);
        if (!ImportDrawsFile(place, draws).error.Ok()) {
            std::printf("cannot write the draws\n");
            return 1;
        }
    }
    form::TSession session;
    session.ChooseDraws(place);

    std::vector<double> before, open, proposed;
    std::string issue;
    for (int round = 0; round < 3; ++round) {
        // As it was: the draws read whole on the window's thread first.
        auto start = Clock::now();
        const TDrawsHistoryLoad load = LoadDrawsHistory(place);
        const TPrevDigits last = load.history.draws.back().digits;
        before.push_back(Ms(start));

        form::TRecordDraft draft;
        draft.entry.previous = {char('0' + last[0]), char('0' + last[1]), char('0' + last[2])};
        draft.entry.numbers = {123};
        TBenchDialog view;
        start = Clock::now();
        form::Tfrmrecord dialog(view, view, session, draft);
        dialog.FormCreate();
        open.push_back(Ms(start));
        if (!view.job)
            return 1;
        start = Clock::now();
        view.job->Run();
        dialog.JobFinished();
        proposed.push_back(Ms(start));
        issue = view.texts[static_cast<int>(form::TRcControl::edtissue)];
    }
    std::sort(before.begin(), before.end());
    std::sort(open.begin(), open.end());
    std::sort(proposed.begin(), proposed.end());
    std::printf("record dialog on %d draws (median of 3)\n", kDraws);
    std::printf("  window's thread before the dialog shows, draws read there (as it was): %.0f ms\n",
                before[1]);
    std::printf("  window's thread before the dialog shows, reading on a thread (as it is): %.3f ms\n",
                open[1]);
    std::printf("  the reading's thread until the issue %s is proposed: %.0f ms\n", issue.c_str(),
                proposed[1]);

    std::vector<double> latest;
    for (int round = 0; round < 3; ++round) {
        form::TNewestDrawLoad job(place);
        const auto start = Clock::now();
        job.Run();
        latest.push_back(Ms(start));
    }
    std::sort(latest.begin(), latest.end());
    std::printf(
        "用最新开奖过滤 on %d draws: the reading's thread %.0f ms; the window's thread only starts it\n",
        kDraws, latest[1]);
    return 0;
}

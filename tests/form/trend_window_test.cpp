// The window 走势与遗漏… without a toolkit: opened on a draws file of its own
// (never the player's), it shows what ComputeTrend works out of that file,
// follows its span and miss choices, says how to add draws when there are
// none, and reads the file again when opened anew.
#include <gtest/gtest.h>

#include <fstream>

#include "fakes.h"
#include "form/trend/trendtext.h"
#include "form/trend/trendwindow.h"
#include "layout_check.h"
#include "process.h"
#include "texts.h"
#include "verdict.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TMissKind;
using form::TTrControl;
using form::TTrendTable;

namespace {

bool Has(const std::string &ansi, const char *utf8)
{
    return ansi.find(A(utf8)) != std::string::npos;
}

// draws.csv as the program writes it: issues 2026001 on, the draws given.
void WriteDraws(const std::string &path, const std::vector<int> &draws)
{
    std::string bytes = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
    for (std::size_t i = 0; i < draws.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%d,2026-01-01,%03d\r\n", 2026001 + static_cast<int>(i), draws[i]);
        bytes += line;
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<int> Draws(int count)
{
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back((i * 379 + 17) % 1000);
    return draws;
}

class TFakeTrendView : public TFakeControls<TTrControl>, public form::TTrendView {
public:
    std::vector<std::string> errors;
    form::TFormJob *job = nullptr; // started, not yet run

    void ShowErrorBox(std::string_view ansiText) override { errors.emplace_back(ansiText); }
    void StartJob(form::TFormJob &started) override { job = &started; }

    // A radio chosen as a player does: the group's others turn off first.
    template <std::size_t N> void Choose(const std::array<TTrControl, N> &group, TTrControl radio)
    {
        for (TTrControl other : group)
            if (other != radio)
                checks[other] = false;
        SetChecked(static_cast<int>(radio), true);
    }
};

struct TTrendWindow {
    TTempDir dir;
    std::string path = dir / "draws.csv";
    TFakeTrendView view;
    form::TSession session;
    form::Tfrmtrend form{view, view, session};

    TTrendWindow()
    {
        session.ChooseDraws(DrawsPlaceAt(path));
        view.fire = [this](TTrControl c) { form.ControlEvent(c); };
    }
    // The reading the form started, run to its end.
    void FinishReading()
    {
        ASSERT_NE(view.job, nullptr);
        form::TFormJob *job = std::exchange(view.job, nullptr);
        job->Run();
        form.JobFinished();
    }
    std::string Status() const { return view.Text(static_cast<int>(TTrControl::lblstatus)); }
};

TEST(TrendWindow, OpensOnItsDrawsFileWithTheFiguresComputeTrendGives)
{
    TTrendWindow w;
    const std::vector<int> draws = Draws(120);
    WriteDraws(w.path, draws);
    w.form.FormCreate();
    EXPECT_TRUE(w.form.Reading());
    w.FinishReading();
    EXPECT_FALSE(w.form.Reading());

    const TDrawsHistoryLoad load = LoadDrawsHistory(DrawsPlaceAt(w.path));
    ASSERT_TRUE(load.error.Ok());
    const TTrend expected = ComputeTrend(load.history);
    const TTrend &shown = w.form.Trend();
    EXPECT_EQ(shown.draws, 120);
    EXPECT_EQ(shown.lastIssue, expected.lastIssue);
    EXPECT_DOUBLE_EQ(shown.chi2, expected.chi2);
    for (int place = 0; place < 3; ++place)
        for (int digit = 0; digit < 10; ++digit) {
            EXPECT_EQ(shown.places[place][digit].count, expected.places[place][digit].count);
            EXPECT_EQ(shown.places[place][digit].currentMiss, expected.places[place][digit].currentMiss);
        }

    // The newest 30 draws, oldest first, and the miss table of the digits.
    const TTrendTable &table = w.form.TrendTable();
    ASSERT_EQ(table.DrawRows(), 30);
    EXPECT_EQ(table.Cell(0, TTrendTable::kIssue), "2026091");
    EXPECT_EQ(table.Cell(29, TTrendTable::kIssue), "2026120");
    char newest[4];
    std::snprintf(newest, sizeof newest, "%03d", draws.back());
    EXPECT_EQ(table.Cell(29, TTrendTable::kDraw), newest);
    EXPECT_EQ(w.form.MissTable().Kind(), TMissKind::Digits);
    EXPECT_EQ(w.form.MissTable().Rows(), 30);
    EXPECT_EQ(w.form.SumChart().Draws(), 120);
    EXPECT_TRUE(w.view.Checked(static_cast<int>(TTrControl::rad30)));
    EXPECT_TRUE(w.view.Checked(static_cast<int>(TTrControl::raddigits)));
    EXPECT_TRUE(Has(w.Status(), "共 120 期")) << AnsiToUtf8(w.Status());
    // Plain words on the face: the sum test's 卡方, 自由度 and p are the
    // honest line's tooltip, whose sentence is the one verdict of the figures.
    EXPECT_FALSE(Has(w.Status(), "和值检验")) << AnsiToUtf8(w.Status());
    EXPECT_EQ(w.view.Text(static_cast<int>(TTrControl::lblhonest)), form::TrendHonestLine(shown));
    EXPECT_TRUE(form::TrendHonestLine(shown).ends_with(SumVerdict(shown).line));
    EXPECT_EQ(w.view.hints[TTrControl::lblhonest], SumVerdict(shown).detail);
    EXPECT_TRUE(Has(w.view.hints[TTrControl::lblhonest], "和值检验：卡方"));
    EXPECT_GE(w.view.refreshes[TTrControl::grdtrend], 1);
    EXPECT_TRUE(w.view.errors.empty());
}

TEST(TrendWindow, SpanAndMissChoicesReshowTheTablesAndKeepTheSort)
{
    TTrendWindow w;
    WriteDraws(w.path, Draws(120));
    w.form.FormCreate();
    w.FinishReading();

    const struct {
        TTrControl radio;
        int rows;
    } spans[] = {{TTrControl::rad100, 100},
                 {TTrControl::radall, 120},
                 {TTrControl::rad50, 50},
                 {TTrControl::rad30, 30}};
    for (const auto &span : spans) {
        const int before = w.view.refreshes[TTrControl::grdtrend];
        const int missBefore = w.view.refreshes[TTrControl::grdmiss];
        w.view.Choose(form::kSpanRadios, span.radio);
        EXPECT_EQ(w.form.TrendTable().DrawRows(), span.rows);
        EXPECT_EQ(w.view.refreshes[TTrControl::grdtrend], before + 1);
        // The miss table counts the same draws: each place's ten digits
        // came span.rows times between them.
        EXPECT_EQ(w.view.refreshes[TTrControl::grdmiss], missBefore + 1);
        EXPECT_EQ(w.form.SpanTrend().draws, span.rows);
        int count = 0;
        for (int row = 0; row < 10; ++row)
            count += std::stoi(w.form.MissTable().Cell(row, 2));
        EXPECT_EQ(count, span.rows);
    }

    const struct {
        TTrControl radio;
        TMissKind kind;
        int rows;
    } kinds[] = {{TTrControl::radsums, TMissKind::Sums, 28},
                 {TTrControl::radspans, TMissKind::Spans, 10},
                 {TTrControl::radforms, TMissKind::Forms, 3},
                 {TTrControl::raddigits, TMissKind::Digits, 30}};
    for (const auto &kind : kinds) {
        w.view.Choose(form::kMissRadios, kind.radio);
        EXPECT_EQ(w.form.MissTable().Kind(), kind.kind);
        EXPECT_EQ(w.form.MissTable().Rows(), kind.rows);
    }

    // Sorted by the current miss, descending after a second click; a new
    // reading of the file keeps that order.
    const int currentMiss = 4; // the digits' table: place, digit, count, expected, current miss
    w.form.grdmissHeaderClick(currentMiss);
    w.form.grdmissHeaderClick(currentMiss);
    const auto descending = [&w] {
        for (int row = 1; row < w.form.MissTable().Rows(); ++row)
            if (std::stoi(w.form.MissTable().Cell(row - 1, 4)) < std::stoi(w.form.MissTable().Cell(row, 4)))
                return false;
        return true;
    };
    EXPECT_TRUE(descending());
    w.form.Reread();
    w.FinishReading();
    EXPECT_EQ(w.form.MissTable().SortColumn(), currentMiss);
    EXPECT_TRUE(descending());
    w.form.grdmissHeaderClick(99); // past the columns: nothing
    EXPECT_EQ(w.form.MissTable().SortColumn(), currentMiss);
}

TEST(TrendWindow, WithoutDrawsSaysHowToAddThem)
{
    TTrendWindow w; // no file at all: the program has no draws yet
    w.form.FormCreate();
    w.FinishReading();
    EXPECT_EQ(w.form.Trend().draws, 0);
    EXPECT_EQ(w.form.TrendTable().Rows(), 0);
    EXPECT_TRUE(Has(w.Status(), "vostrel-cli draws import")) << AnsiToUtf8(w.Status());
    EXPECT_TRUE(Has(w.Status(), "开奖数据"));
    EXPECT_FALSE(w.view.Text(static_cast<int>(TTrControl::lblhonest)).empty());
    EXPECT_TRUE(w.view.errors.empty());
}

TEST(TrendWindow, ADamagedFileIsNamedAndNothingOfItShown)
{
    TTrendWindow w;
    WriteDraws(w.path, Draws(40));
    w.form.FormCreate();
    w.FinishReading();
    ASSERT_EQ(w.form.Trend().draws, 40);

    std::ofstream(w.path, std::ios::binary | std::ios::app) << "2026041,2026-01-01,12x\r\n";
    w.session.DrawsWritten(); // as when the draws window writes the file
    w.FinishReading();
    EXPECT_EQ(w.form.Trend().draws, 0);
    EXPECT_EQ(w.form.TrendTable().Rows(), 0);
    EXPECT_TRUE(Has(w.Status(), "draws.csv")) << AnsiToUtf8(w.Status());
    EXPECT_FALSE(Has(w.Status(), "vostrel-cli draws import"));
}

TEST(TrendWindow, OpenedAgainOrTheDrawsChangedReadsAgainEvenWhileAReadingRuns)
{
    TTrendWindow w;
    WriteDraws(w.path, Draws(40));
    w.form.FormCreate();
    w.FinishReading();
    ASSERT_EQ(w.form.Trend().draws, 40);

    // Asked again while the first reading runs: that reading may be of the
    // file before the change, so another follows it.
    WriteDraws(w.path, Draws(50));
    w.form.Reread();
    form::TFormJob *first = std::exchange(w.view.job, nullptr);
    first->Run();
    WriteDraws(w.path, Draws(60));
    w.session.DrawsWritten();       // a draw added meanwhile
    EXPECT_EQ(w.view.job, nullptr); // one reading at a time
    w.form.JobFinished();
    EXPECT_EQ(w.form.Trend().draws, 40); // nothing of the stale reading shown
    w.FinishReading();
    EXPECT_EQ(w.form.Trend().draws, 60);
    EXPECT_EQ(w.form.TrendTable().Cell(w.form.TrendTable().DrawRows() - 1, TTrendTable::kIssue), "2026060");
}

TEST(TrendLayouts, KeepEveryControlInsideAndApart)
{
    for (const auto &[width, height, dpi] :
         {std::tuple{form::kTrMinWidth, form::kTrMinHeight, 96},
          std::tuple{form::kTrWidth, form::kTrHeight, 96},
          std::tuple{form::Scale(form::kTrMinWidth, 144), form::Scale(form::kTrMinHeight, 144), 144},
          std::tuple{1920, 1080, 144}})
        ExpectInsideAndApart(form::TrendLayout(width, height, dpi), width, height,
                             [](std::size_t i) { return form::TrEntry(static_cast<TTrControl>(i)).name; });
}

// The least size with a frame around it fits the work area of the screens
// players have: 1366×768 at 144 DPI under a taskbar, 1280×720 at 150% (the
// sizes given in logical pixels, as Qt takes them) under a panel.
TEST(TrendLayouts, TheLeastSizeWithItsFrameFitsSmallScreens)
{
    for (const auto &[dpi, areaWidth, areaHeight, frameWidth, frameHeight] :
         {std::tuple{144, 1366, 728, 24, 60}, std::tuple{96, 1280, 690, 16, 40}}) {
        SCOPED_TRACE(dpi);
        EXPECT_LE(form::Scale(form::kTrMinWidth, dpi) + frameWidth, areaWidth);
        EXPECT_LE(form::Scale(form::kTrMinHeight, dpi) + frameHeight, areaHeight);
    }
}

} // namespace

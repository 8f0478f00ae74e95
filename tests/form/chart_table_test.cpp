// The period table's order and the chart's picture, at the sizes that break
// them: ties, reversals, two million periods and a narrow window.
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"
#include "form/backtest/periodtable.h"
#include "form/kit/chartlayout.h"
#include "texts.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TPeriodTable;

namespace {

// A history of n consecutive draws and a report over it whose rows the test
// sets directly: the table and chart read only these fields.
struct TFixture {
    THistory history;
    TBacktestReport report;

    explicit TFixture(int n)
    {
        history.draws.resize(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) {
            TDraw &d = history.draws[static_cast<std::size_t>(i)];
            d.number = 2001001 + i;
            d.issueWidth = 7;
            d.digits = {i % 10, i / 10 % 10, i / 100 % 10};
        }
        report.rows.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            TPeriod &p = report.rows[static_cast<std::size_t>(i)];
            p.draw = i + 1;
            p.previous = i;
            p.kept = 100 + (i * 37) % 300;
            p.hit = i % 7 == 0;
            p.cost = p.kept * 2;
            p.prize = p.hit ? 1040 : 0;
        }
        report.periods = n;
    }
    void Date(int draw, std::string_view text)
    {
        TDraw &d = history.draws[static_cast<std::size_t>(draw)];
        d.dateAt = static_cast<std::uint32_t>(history.dates.size());
        d.dateSize = static_cast<std::uint16_t>(text.size());
        history.dates += text;
    }
};

std::vector<int> Order(const TPeriodTable &table)
{
    std::vector<int> order;
    for (int row = 0; row < table.Rows(); ++row)
        order.push_back(table.PeriodOfRow(row));
    return order;
}

TEST(PeriodTable, SortsByValueKeepingIssueOrderInTies)
{
    TFixture f(6);
    const int kept[] = {300, 5, 300, 40, 5, 300};
    const bool hit[] = {false, true, false, true, false, false};
    for (int i = 0; i < 6; ++i) {
        f.report.rows[static_cast<std::size_t>(i)].kept = kept[i];
        f.report.rows[static_cast<std::size_t>(i)].hit = hit[i];
    }
    // Dates by their day, not their text; a row without one comes first.
    f.history.utf8 = false;
    const char *dates[] = {"2024-05-10", "2024/5/9", "2024-05-10", "", "2024-5-1", "2023-12-31"};
    for (int i = 0; i < 6; ++i)
        f.Date(i + 1, dates[i]);
    TPeriodTable table;
    table.Set(&f.history, &f.report);

    struct {
        int column;
        bool ascending;
        std::vector<int> order;
    } const cases[] = {
        {TPeriodTable::kKept, true, {1, 4, 3, 0, 2, 5}},  {TPeriodTable::kKept, false, {0, 2, 5, 3, 1, 4}},
        {TPeriodTable::kHit, false, {1, 3, 0, 2, 4, 5}},  {TPeriodTable::kDate, true, {3, 5, 4, 1, 0, 2}},
        {TPeriodTable::kDate, false, {0, 2, 1, 4, 5, 3}}, {TPeriodTable::kIssue, false, {5, 4, 3, 2, 1, 0}},
        {TPeriodTable::kDraw, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        table.Sort(c.column, c.ascending);
        EXPECT_EQ(Order(table), c.order) << "column " << c.column << (c.ascending ? " up" : " down");
    }
}

// Keys of few values are counted, wider ones packed with the row, the widest
// compared: each way must give the same order.
TEST(PeriodTable, SortsKeysOfAnySpread)
{
    for (const std::int64_t step : {std::int64_t{1}, std::int64_t{1} << 20, std::int64_t{1} << 40}) {
        TFixture f(5);
        const int place[] = {3, 0, 4, 1, 2}; // row i holds the place[i]-th smallest issue
        for (int i = 0; i < 5; ++i)
            f.history.draws[static_cast<std::size_t>(i) + 1].number = 7 + place[i] * step;
        TPeriodTable table;
        table.Set(&f.history, &f.report);
        table.Sort(TPeriodTable::kIssue, true);
        EXPECT_EQ(Order(table), (std::vector<int>{1, 3, 4, 0, 2})) << step;
        table.Sort(TPeriodTable::kIssue, false);
        EXPECT_EQ(Order(table), (std::vector<int>{2, 0, 4, 3, 1})) << step;
    }
}

TEST(PeriodTable, HeaderClickSortsThenReversesAndCellsFollowTheOrder)
{
    TFixture f(20);
    TPeriodTable table;
    table.Set(&f.history, &f.report);
    EXPECT_EQ(table.Cell(0, TPeriodTable::kIssue), "2001002");
    table.HeaderClicked(TPeriodTable::kIssue);
    EXPECT_FALSE(table.Ascending());
    EXPECT_EQ(table.Cell(0, TPeriodTable::kIssue), "2001021");
    table.HeaderClicked(TPeriodTable::kKept);
    EXPECT_TRUE(table.Ascending());
    EXPECT_EQ(table.SortColumn(), TPeriodTable::kKept);
    for (int row = 1; row < table.Rows(); ++row)
        EXPECT_LE(std::stoi(table.Cell(row - 1, TPeriodTable::kKept)),
                  std::stoi(table.Cell(row, TPeriodTable::kKept)));
    table.HeaderClicked(TPeriodTable::kKept);
    EXPECT_FALSE(table.Ascending());
    // The cells of one row belong together.
    const TPeriod &top = f.report.rows[static_cast<std::size_t>(table.PeriodOfRow(0))];
    EXPECT_EQ(table.Cell(0, TPeriodTable::kKept), std::to_string(top.kept));
    EXPECT_EQ(table.Cell(0, TPeriodTable::kHit), top.hit ? std::string(msg::kHit) : "");
    EXPECT_EQ(table.Cell(0, TPeriodTable::kDraw),
              CandidateText(f.history.draws[top.draw].digits[0] * 100 +
                            f.history.draws[top.draw].digits[1] * 10 + f.history.draws[top.draw].digits[2]));
    // A new report starts in issue order again.
    table.Set(&f.history, &f.report);
    EXPECT_EQ(table.SortColumn(), TPeriodTable::kIssue);
    EXPECT_EQ(table.PeriodOfRow(0), 0);
}

TEST(PeriodTable, UtfEightDatesShowInGbk)
{
    TFixture f(1);
    f.Date(1, "2024年5月8日");
    TPeriodTable table;
    table.Set(&f.history, &f.report);
    EXPECT_EQ(table.Cell(0, TPeriodTable::kDate), A("2024年5月8日"));
    EXPECT_EQ(TPeriodTable().Header(TPeriodTable::kHit), A("中奖"));
}

// Everything a chart shows must lie inside it, and no label may be narrower
// than its text: a front end clips to the box.
void ExpectNothingCut(const form::TChartLayout &layout, int width, int height, const form::TTextMetrics &m)
{
    for (const form::TChartLabel &label : layout.labels) {
        SCOPED_TRACE(AnsiToUtf8(label.text));
        EXPECT_GE(label.x, 0);
        EXPECT_LE(label.x + label.width, width);
        EXPECT_GE(label.y, 0);
        EXPECT_LE(label.y + label.height, height);
        EXPECT_GE(label.width, form::TextWidth(label.text, m));
    }
    for (const form::TChartBox &box : layout.boxes) {
        EXPECT_GE(box.x, 0);
        EXPECT_LE(box.x + box.width, width + 0.01);
    }
}

std::vector<const form::TChartLabel *> LabelsOf(const form::TChartLayout &layout, form::TChartRole role)
{
    std::vector<const form::TChartLabel *> out;
    for (const form::TChartLabel &label : layout.labels)
        if (label.role == role)
            out.push_back(&label);
    return out;
}

struct TChartCase {
    int periods, width, height;
};

class ChartLayoutTest : public ::testing::TestWithParam<TChartCase> {};

TEST_P(ChartLayoutTest, ShowsHitsMissesAndLabelledNetWithNothingCut)
{
    const auto [periods, width, height] = GetParam();
    TFixture f(periods);
    form::TChartData chart;
    chart.Set(f.history, f.report);
    const form::TTextMetrics m{17, 8, 15};
    const form::TChartLayout layout = chart.Layout(width, height, m);
    ExpectNothingCut(layout, width, height, m);

    const auto count = [&](form::TChartRole role) {
        return std::count_if(layout.boxes.begin(), layout.boxes.end(),
                             [role](const form::TChartBox &b) { return b.role == role; });
    };
    EXPECT_GT(count(form::TChartRole::Hit), 0);
    EXPECT_GT(count(form::TChartRole::Miss), 0);
    EXPECT_GT(count(form::TChartRole::Bar), 0);
    // One slot a period until the periods outnumber the pixels; one more
    // square of that colour keys the legend.
    EXPECT_LE(count(form::TChartRole::Bar), std::min(periods, width) + 1);
    // The net is labelled at its end value, shortened where it is large.
    double net = 0;
    for (const TPeriod &p : f.report.rows)
        net += p.prize - p.cost;
    const auto nets = LabelsOf(layout, form::TChartRole::Net);
    ASSERT_FALSE(nets.empty());
    EXPECT_EQ(nets.front()->text, form::ShortYuan(net) + A(" 元"));
    for (std::size_t i = 1; i < nets.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(std::abs(nets[i]->y - nets[j]->y), m.height) << "net labels overlap";
    // Dots only where a slot is wide enough to hold one.
    EXPECT_EQ(layout.dots.empty(), periods * 4 > width);
    // The bottom line names both ends and, with room, the count.
    const auto texts = LabelsOf(layout, form::TChartRole::Text);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](auto *l) { return l->text == THistory::Issue(f.history.draws[1]); }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChartLayoutTest,
                         ::testing::Values(TChartCase{60, 900, 300}, TChartCase{10000, 400, 200},
                                           TChartCase{2000000, 640, 260}, TChartCase{2000000, 260, 160}));

TEST(ChartLayout, TwoMillionPeriodsSayHowManyEachColumnHolds)
{
    TFixture f(2000000);
    form::TChartData chart;
    chart.Set(f.history, f.report);
    const form::TTextMetrics m{16, 7, 13};
    const form::TChartLayout layout = chart.Layout(1000, 300, m);
    const auto texts = LabelsOf(layout, form::TChartRole::Text);
    const bool counted = std::any_of(texts.begin(), texts.end(), [](auto *l) {
        return l->text.starts_with(A("2000000 期（每列约 ")) && l->text.ends_with(A(" 期）"));
    });
    EXPECT_TRUE(counted);
    // The net of millions is written short, within the chart.
    const auto nets = LabelsOf(layout, form::TChartRole::Net);
    ASSERT_FALSE(nets.empty());
    EXPECT_NE(nets.front()->text.find(A("亿")), std::string::npos) << AnsiToUtf8(nets.front()->text);
    // The last pixel column of the plot holds the last periods; past it, none.
    double plotEnd = 0;
    for (const form::TChartBox &b : layout.boxes)
        if (b.role == form::TChartRole::Bar)
            plotEnd = std::max(plotEnd, b.x + b.width);
    const int end = static_cast<int>(plotEnd);
    EXPECT_GT(chart.PeriodAt(end - 1, 100, 1000, 300, m), 2000000 - 2000000 / 800);
    EXPECT_EQ(chart.PeriodAt(end, 100, 1000, 300, m), -1);
}

TEST(ChartLayout, EmptyChartSaysWhatToDoAndHoverFindsThePeriod)
{
    form::TChartData chart;
    const form::TChartLayout empty = chart.Layout(500, 200, {});
    ASSERT_EQ(empty.labels.size(), 1u);
    EXPECT_EQ(empty.labels[0].text, A("选择开奖历史文件后，这里画出每一期的回测"));
    EXPECT_EQ(chart.PeriodAt(250, 100, 500, 200), -1);

    TFixture f(10);
    chart.Set(f.history, f.report);
    const form::TChartLayout layout = chart.Layout(500, 200, {});
    int left = 500;
    for (const form::TChartBox &b : layout.boxes)
        if (b.role == form::TChartRole::Bar)
            left = std::min(left, static_cast<int>(b.x));
    EXPECT_EQ(chart.PeriodAt(left, 100, 500, 200), 0);
    EXPECT_EQ(chart.PeriodAt(left - 1, 100, 500, 200), -1);
    EXPECT_EQ(chart.HoverText(0), A("2001002 期：100 注，中\n累计盈亏 840 元"));
    EXPECT_EQ(chart.HoverText(1), A("2001003 期：137 注，未中\n累计盈亏 566 元"));
}

} // namespace

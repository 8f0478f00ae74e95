// The trend window's half without a toolkit: the miss tables' order and
// chances, the sums' chart against its binomial band, and the words always
// shown. The chart's table is tested in trend_table_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fakes.h"
#include "form/trend/misstable.h"
#include "form/trend/sumchart.h"
#include "form/trend/trendtext.h"
#include "form/trend/trendwindow.h"
#include "verdict.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TMissKind;
using form::TMissTable;

namespace {

// Reads one column from top to bottom in the table's current row order, so a whole sort can be
// compared at once.
std::vector<std::string> Column(const TMissTable &table, int column)
{
    std::vector<std::string> out;
    for (int row = 0; row < table.Rows(); ++row)
        out.push_back(table.Cell(row, column));
    return out;
}

TEST(MissTable, SortsAsNumbersBothWaysAndKeepsNaturalOrderInTies)
{
    TTrend trend;
    trend.draws = 120;
    // Ascending by miss gives values 4 (0), 8 (1), 5 (2), then the three 9s as 0, 3, 9, then 2, 7
    // and 1, 6. Descending reverses the groups but still lists the tied 0, 3, 9 in natural order,
    // so ties never follow the direction.
    const int misses[kSpanValues] = {9, 100, 10, 9, 0, 2, 100, 10, 1, 9};
    for (std::size_t v = 0; v < kSpanValues; ++v) {
        trend.spans[v].currentMiss = misses[v];
        // Odd values get a count of 1 and even ones 0. Two clicks on the count column therefore
        // end descending, with odd values first and each group in natural order.
        trend.spans[v].count = static_cast<int>(v % 2);
    }
    TMissTable table(TMissKind::Spans);
    table.Set(trend);
    ASSERT_EQ(table.Columns(), 7);
    ASSERT_EQ(table.FrozenColumns(), 1);
    ASSERT_EQ(table.FieldOf(2), TMissTable::kExpected);
    // These are column indices in the spans table, which has no place column. The value column,
    // column 0, is the one frozen column.
    const int miss = 3, value = 0, count = 1, chance = 5;

    // The miss column shows that a first click sorts ascending and a second click on the same
    // header reverses it.
    table.HeaderClicked(miss);
    EXPECT_TRUE(table.Ascending());
    EXPECT_EQ(Column(table, value),
              (std::vector<std::string>{"4", "8", "5", "0", "3", "9", "2", "7", "1", "6"}));
    table.HeaderClicked(miss);
    EXPECT_FALSE(table.Ascending());
    EXPECT_EQ(Column(table, value),
              (std::vector<std::string>{"1", "6", "2", "7", "0", "3", "9", "5", "8", "4"}));
    // Each span has odds of its own, so the chance orders them otherwise
    // than the miss does.
    table.HeaderClicked(chance);
    EXPECT_EQ(Column(table, value),
              (std::vector<std::string>{"6", "1", "7", "3", "2", "9", "5", "8", "0", "4"}));
    table.HeaderClicked(count);
    table.HeaderClicked(count);
    EXPECT_EQ(Column(table, value),
              (std::vector<std::string>{"1", "3", "5", "7", "9", "0", "2", "4", "6", "8"}));

    // The digits' table: place first, and a new trend brings the natural order back.
    TMissTable digits(TMissKind::Digits);
    // Two digits tie at a miss of 40. In the digits table the miss is column 4, one to the right
    // of the spans table's, because the place name takes column 0.
    trend.places[2][7].currentMiss = 40;
    trend.places[0][3].currentMiss = 40;
    digits.Set(trend);
    digits.Sort(4, false);
    // The tie breaks in natural order, which runs place by place, so 百位 (place 0) comes before 个位
    // (place 2).
    EXPECT_EQ(digits.Cell(0, 0) + digits.Cell(0, 1), A("百位3"));
    EXPECT_EQ(digits.Cell(1, 0) + digits.Cell(1, 1), A("个位7"));
    // Setting a trend again drops the sort. Row 29, the last of 3 places × 10 digits, is 个位9 once
    // more.
    digits.Set(trend);
    EXPECT_EQ(digits.SortColumn(), -1);
    EXPECT_EQ(digits.Cell(29, 0) + digits.Cell(29, 1), A("个位9"));
}

TEST(MissTable, ChanceOfSoLongAMissFollowsEachValuesOwnOdds)
{
    TTrend trend;
    trend.draws = 1000;
    // The third number of each is the miss that the chance column reads, as (1-q)^miss where q is
    // the value's odds per draw. A digit (q = 0.1) that is 31 draws away gives 0.9^31 ≈ 0.038,
    // shown as 3.8%. 豹子 (q = 0.01) after 100 draws gives 0.99^100 ≈ 0.366.
    trend.places[0][5] = {9, 100, 31, 31};
    trend.sums[0] = {0, 1, 693, 693}; // 1 in 1000: 0.999^693 is one half
    trend.sums[13] = {80, 75, 0, 40};
    trend.spans[0] = {3, 10, 458, 458};  // 10 in 1000: 0.99^458 is 1%
    trend.forms[0] = {5, 10, 100, 300};  // 豹子, 10 in 1000
    trend.forms[2] = {700, 720, 30, 30}; // 组六: 0.28^30, far below 0.01%

    const struct {
        TMissKind kind;
        int row;
        const char *value, *expected, *chance, *next;
    } cases[] = {
        {TMissKind::Digits, 5, "5", "100.0", "3.8%", "10%"},
        {TMissKind::Sums, 0, "0", "1.0", "50.0%", "0.1%"},
        {TMissKind::Sums, 13, "13", "75.0", "100.0%", "7.5%"},
        {TMissKind::Spans, 0, "0", "10.0", "1.0%", "1%"},
        {TMissKind::Forms, 0, "豹子", "10.0", "36.6%", "1%"},
        {TMissKind::Forms, 2, "组六", "720.0", "不到 0.01%", "72%"},
    };
    for (const auto &c : cases) {
        TMissTable table(c.kind);
        table.Set(trend);
        // The digits table puts the place name in column 0, which shifts every other column right
        // by one.
        const int first = c.kind == TMissKind::Digits ? 1 : 0;
        SCOPED_TRACE(c.value);
        EXPECT_EQ(table.Cell(c.row, first), A(c.value));
        EXPECT_EQ(table.Cell(c.row, first + 2), c.expected);
        EXPECT_EQ(table.Cell(c.row, first + 5), A(c.chance));
        // Beside it the chance in the next draw, which no miss changes.
        EXPECT_EQ(table.Cell(c.row, first + 6), c.next);
        EXPECT_EQ(table.Header(first + 6), A("下期机会"));
        EXPECT_EQ(table.Columns(), first + 7);
    }
    // The chance column's header tip carries the formula. The digits' tip names 0.9, and the
    // forms' tip names the general (1-q), because each form has odds of its own.
    EXPECT_NE(TMissTable(TMissKind::Digits).HeaderTip(6).find("0.9"), std::string::npos);
    EXPECT_NE(TMissTable(TMissKind::Forms).HeaderTip(5).find("(1-q)"), std::string::npos);
}

// A trend whose sums came exactly as often as 1000 draws predict.
TTrend ExpectedSums(int draws)
{
    TTrend trend;
    trend.draws = draws;
    // Each count is the draw count × the sum's ways out of 1000, rounded. At 1000 draws, sum 13
    // has 75 ways and gets 75, so every bar should meet its expected line.
    for (std::size_t sum = 0; sum < kSumValues; ++sum)
        trend.sums[sum].count = static_cast<int>(std::lround(draws * ValueWays().sums[sum] / 1000.0));
    return trend;
}

TEST(SumChart, BandIsTheBinomialSpreadAroundTheExpectedCount)
{
    // The band is the expected count ± 1.96 binomial standard deviations. At 1000 draws, sum 13
    // has p = 0.075, so the variance is 1000 × 0.075 × 0.925 = 69.375. At 100 draws, sum 0 has p =
    // 0.001 and variance 0.0999, and its low side is clipped to 0. No draws gives all zeros.
    const struct {
        int draws, sum;
        double expected, low, high;
    } cases[] = {
        {1000, 13, 75, 75 - 1.96 * std::sqrt(69.375), 75 + 1.96 * std::sqrt(69.375)},
        {100, 0, 0.1, 0, 0.1 + 1.96 * std::sqrt(0.0999)}, // clipped at 0
        {0, 13, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const form::TSumExpectation e = form::SumExpectation(c.draws, c.sum);
        EXPECT_NEAR(e.expected, c.expected, 1e-9);
        EXPECT_NEAR(e.low, c.low, 1e-9);
        EXPECT_NEAR(e.high, c.high, 1e-9);
    }

    // Drawn: each bar, its band and the expected line on one scale.
    form::TSumChart chart;
    chart.Set(ExpectedSums(1000));
    const form::TChartLayout layout = chart.Layout(600, 300, {});
    std::vector<form::TChartBox> bands, bars;
    // Only the first kSumValues boxes of each role are kept, taken as one per sum in order.
    for (const form::TChartBox &box : layout.boxes) {
        if (box.role == form::TChartRole::Band && bands.size() < kSumValues)
            bands.push_back(box);
        if (box.role == form::TChartRole::Bar && bars.size() < kSumValues)
            bars.push_back(box);
    }
    ASSERT_EQ(bands.size(), std::size_t{kSumValues});
    ASSERT_EQ(bars.size(), std::size_t{kSumValues});
    // The expected counts are drawn as the path with the Net role, with one point per sum.
    const auto line = std::find_if(layout.paths.begin(), layout.paths.end(),
                                   [](const form::TChartPath &p) { return p.role == form::TChartRole::Net; });
    ASSERT_NE(line, layout.paths.end());
    ASSERT_EQ(line->points.size(), std::size_t{kSumValues});
    const double perCount = (bars[13].height - 1) / 75; // a bar reaches past the zero line by a pixel
    // The line meets each bar's top because the counts equal the expectation. The band is at least
    // one pixel high and begins (high − expected) counts above the bar's top. The line's point
    // lies within the bar's width.
    for (int sum = 0; sum < kSumValues; ++sum) {
        SCOPED_TRACE(sum);
        const auto s = static_cast<std::size_t>(sum);
        const form::TSumExpectation e = form::SumExpectation(1000, sum);
        EXPECT_NEAR(line->points[s].second, bars[s].y, 1e-9); // came as expected
        EXPECT_NEAR(bands[s].height, std::max(1.0, (e.high - e.low) * perCount), 1e-9);
        EXPECT_NEAR(bands[s].y, bars[s].y - (e.high - e.expected) * perCount, 1e-9);
        EXPECT_GT(line->points[s].first, bars[s].x);
        EXPECT_LT(line->points[s].first, bars[s].x + bars[s].width);
    }
    // SumAt maps a point in the chart back to the sum under it. The hover text's band follows from
    // the case above: 75 ∓ 1.96 × √69.375 ≈ 75 ∓ 16.3, shown as 58.7 and 91.3.
    EXPECT_EQ(chart.SumAt(static_cast<int>(line->points[20].first), 100, 600, 300, {}), 20);
    EXPECT_EQ(chart.HoverText(13), A("和值 13：出现 75 次\n随机预期 75.0 次（95% 区间 58.7 至 91.3）"));
}

TEST(SumChart, StaysInsideItsBoxAtAnySizeAndDpi)
{
    form::TSumChart chart;
    chart.Set(ExpectedSums(5000));
    const struct {
        int width, height, dpi;
    } sizes[] = {{600, 300, 96}, {900, 450, 144}, {120, 80, 96}, {1200, 600, 192}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " at " << s.dpi);
        // The text metrics scale with dpi by integer division, so at 144 dpi the values 16, 7 and
        // 13 become 24, 10 and 19.
        const form::TTextMetrics metrics{16 * s.dpi / 96, 7 * s.dpi / 96, 13 * s.dpi / 96};
        const form::TChartLayout layout = chart.Layout(s.width, s.height, metrics, s.dpi);
        for (const form::TChartBox &box : layout.boxes) {
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            // A box may reach the right and bottom edges within rounding error, but a label may
            // not pass the width.
            EXPECT_LE(box.x + box.width, s.width + 1e-9);
            EXPECT_LE(box.y + box.height, s.height + 1e-9);
        }
        for (const form::TChartLabel &label : layout.labels) {
            EXPECT_GE(label.x, 0);
            EXPECT_LE(label.x + label.width, s.width);
        }
    }
    form::TSumChart empty;
    // An empty trend lays out a single label, and SumAt finds no sum under the point and returns
    // -1.
    empty.Set(TTrend{});
    EXPECT_EQ(empty.Layout(600, 300, {}).labels.size(), 1u);
    EXPECT_EQ(empty.SumAt(300, 150, 600, 300, {}), -1);
}

// The band is what says a count is as chance makes it; a narrow chart wraps
// the legend rather than leave its meaning out.
TEST(SumChart, LegendNamesEveryColourAtTheWindowsSizes)
{
    form::TSumChart chart;
    chart.Set(ExpectedSums(3000));
    const struct {
        int width, height, dpi;
    } windows[] = {{form::kTrMinWidth, form::kTrMinHeight, 96},
                   {form::kTrWidth, form::kTrHeight, 96},
                   {form::kTrMinWidth * 3 / 2, form::kTrMinHeight * 3 / 2, 144}};
    for (const auto &w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height << " at " << w.dpi);
        // The chart's box is the one TrendLayout gives chtsums at each window size. The legend is
        // checked at the minimum size, at the default size, and at the minimum scaled by 1.5 at
        // 144 dpi.
        const form::TRect box =
            form::TrendLayout(w.width, w.height, w.dpi)[static_cast<std::size_t>(form::TTrControl::chtsums)];
        const form::TTextMetrics metrics{16 * w.dpi / 96, 7 * w.dpi / 96, 13 * w.dpi / 96};
        const form::TChartLayout layout = chart.Layout(box.width, box.height, metrics, w.dpi);
        std::vector<std::string> legend;
        for (const form::TChartLabel &label : layout.labels)
            if (label.text.find_first_not_of("0123456789") != std::string::npos) {
                legend.push_back(label.text);
                EXPECT_LE(label.x + label.width, box.width) << label.text;
            }
        EXPECT_EQ(legend, (std::vector<std::string>{A("和值出现次数"), A("随机预期"),
                                                    A("随机时 95% 的历史落在此区间")}));
    }
}

TEST(TrendText, HonestLineIsAlwaysShownInPlainWordsWithTheTestInItsTooltip)
{
    // One trend serves every case, and only its draws and p change between them.
    TTrend trend;
    const struct {
        int draws;
        double p;
        std::vector<const char *> has, lacks;
    } cases[] = {
        {0, 1, {"十分之一", "无论它已遗漏多久"}, {"p ", "；"}},
        {100, 0.6, {"十分之一", "只有 100 期开奖，不到 1000 期"}, {"p ", "相差较多", "正常范围"}},
        {1000, 0.6, {"十分之一", "正常范围之内"}, {"p ", "卡方", "相差较多"}},
        {6000, 0.01, {"十分之一", "相差较多", "每 20 份历史中也约有 1 份"}, {"p ", "卡方", "正常范围"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.draws);
        trend.draws = c.draws;
        trend.p = c.p;
        const std::string line = form::TrendHonestLine(trend);
        for (const char *text : c.has)
            EXPECT_NE(line.find(A(text)), std::string::npos) << text;
        for (const char *text : c.lacks)
            EXPECT_EQ(line.find(A(text)), std::string::npos) << text;
        EXPECT_TRUE(line.ends_with(A("。")));
        // The sentence is the one verdict every window and the tool give.
        if (c.draws > 0) {
            EXPECT_TRUE(line.ends_with(SumVerdict(trend).line));
        }
        // With no draws there is no test, so the tooltip is empty. Otherwise the tooltip is
        // SumVerdict's detail.
        EXPECT_EQ(form::TrendHonestTip(trend), c.draws > 0 ? SumVerdict(trend).detail : "");
    }
    // The test line rounds chi-square to two places and p to four, so 24.071 shows as 24.07 and
    // 0.62661 as 0.6266. A p below 0.0001 is written as p < 0.0001 instead of a rounded zero.
    trend.chi2 = 24.071;
    trend.p = 0.62661;
    EXPECT_EQ(form::TrendSumTestLine(trend), A("和值检验：卡方 24.07，自由度 27，p = 0.6266"));
    trend.p = 1e-9;
    EXPECT_EQ(form::TrendSumTestLine(trend), A("和值检验：卡方 24.07，自由度 27，p < 0.0001"));
    // The status line joins the number of draws with the first and last issues.
    EXPECT_EQ(form::TrendStatusLine(3, "2024001", "2024003"), A("共 3 期，2024001–2024003"));
}

} // namespace

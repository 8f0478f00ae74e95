// The trend chart's table without a toolkit: its cells against the engine's
// rows, oldest first, and its statistics rows against a direct count of the
// draws shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fakes.h"
#include "form/trend/trendtable.h"
#include "history_gen.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TTrendCell;
using form::TTrendSpan;
using form::TTrendTable;

namespace {

THistory HistoryOf(std::initializer_list<TPrevDigits> draws)
{
    THistory history;
    int i = 0;
    for (const TPrevDigits &digits : draws) {
        TDraw &d = history.draws.emplace_back();
        d.number = 2024001 + i++;
        d.issueWidth = 7;
        d.digits = digits;
    }
    history.gapBefore.assign(history.draws.size(), false);
    return history;
}

THistory GeneratedHistory(int draws)
{
    THistoryResult read = ReadHistory(MakeHistoryText(draws, 7));
    EXPECT_TRUE(read.Ok());
    return std::move(read.history);
}

constexpr int Digit(int place, int digit)
{
    return TTrendTable::kDigits + place * 10 + digit;
}

TEST(TrendTable, ShowsDrawnDigitsAndRunningMissesOldestFirstThenTheirStatistics)
{
    const THistory history = HistoryOf({{1, 2, 3}, {4, 5, 6}, {1, 2, 2}, {0, 0, 0}, {4, 7, 3}});
    TTrendTable table;
    table.Set(&history);
    ASSERT_EQ(table.DrawRows(), 5); // fewer draws than the 30 asked for
    ASSERT_EQ(table.Rows(), 5 + form::kTrendStatCount);

    const struct {
        int row, column;
        const char *text;
        TTrendCell kind;
    } cases[] = {
        {4, TTrendTable::kIssue, "2024005", TTrendCell::Plain},
        {4, TTrendTable::kDraw, "473", TTrendCell::Plain},
        {4, Digit(0, 4), "4", TTrendCell::Drawn},
        {4, Digit(0, 1), "2", TTrendCell::Plain}, // last at 122, two draws back
        {4, Digit(0, 9), "5", TTrendCell::Plain}, // never: counted from the first draw
        {4, Digit(2, 3), "3", TTrendCell::Drawn}, // 3 again at 个位, after three draws away
        {3, Digit(2, 3), "3", TTrendCell::Plain},
        {0, Digit(2, 3), "3", TTrendCell::Drawn}, // the oldest row is first
        {0, TTrendTable::kIssue, "2024001", TTrendCell::Plain},
        {3, Digit(1, 0), "0", TTrendCell::Drawn},
        {2, Digit(1, 2), "2", TTrendCell::Drawn},
        {2, Digit(1, 5), "1", TTrendCell::Plain},
        {4, TTrendTable::kSum, "14", TTrendCell::Plain},
        {4, TTrendTable::kSpan, "4", TTrendCell::Plain},
        {4, TTrendTable::kForm, "组六", TTrendCell::Plain},
        {3, TTrendTable::kForm, "豹子", TTrendCell::Plain},
        {2, TTrendTable::kForm, "组三", TTrendCell::Plain},
        {2, TTrendTable::kSum, "5", TTrendCell::Plain},
        // Under the draws their statistics: 百位 4 came in the second and
        // the fifth, missing 1, 0, 1, 2, 0.
        {5, TTrendTable::kIssue, "出现次数", TTrendCell::Stat},
        {5, Digit(0, 4), "2", TTrendCell::Stat},
        {6, TTrendTable::kIssue, "平均遗漏", TTrendCell::Stat},
        {6, Digit(0, 4), "1", TTrendCell::Stat}, // 3 draws without it in 3 runs
        {7, Digit(0, 4), "2", TTrendCell::Stat}, // 最大遗漏
        {7, Digit(0, 9), "5", TTrendCell::Stat}, // never came
        {8, TTrendTable::kIssue, "最大连出", TTrendCell::Stat},
        {8, Digit(0, 4), "1", TTrendCell::Stat},
        {8, Digit(0, 9), "0", TTrendCell::Stat},
        {8, TTrendTable::kDraw, "", TTrendCell::Stat},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
        EXPECT_EQ(table.Cell(c.row, c.column), A(c.text));
        EXPECT_EQ(table.Kind(c.row, c.column), c.kind);
    }

    EXPECT_EQ(TTrendTable::Header(Digit(1, 3)), "3");
    EXPECT_EQ(TTrendTable::PlaceOf(Digit(1, 3)), 1);
    EXPECT_EQ(TTrendTable::PlaceHeader(2), A("个位"));
    EXPECT_EQ(TTrendTable::PlaceOf(TTrendTable::kSum), -1);
    EXPECT_EQ(table.StatusText(), A("共 5 期，2024001–2024005"));
}

TEST(TrendTable, EverySpanMatchesTheEngineRowsWhicheverWayItIsChosen)
{
    // Several of the blocks the table works its rows out in, the last one
    // short.
    const THistory history = GeneratedHistory(700);
    const int total = static_cast<int>(history.draws.size());
    const std::vector<TTrendRow> all = TrendRows(history, 0);
    TTrendTable table;
    table.Set(&history);
    EXPECT_EQ(table.Span(), TTrendSpan::Last30);

    // Wide and back again: narrowing after "all" must not show the oldest draws.
    const struct {
        TTrendSpan span;
        int rows;
    } spans[] = {{TTrendSpan::Last30, 30},
                 {TTrendSpan::All, total},
                 {TTrendSpan::Last50, 50},
                 {TTrendSpan::Last100, 100},
                 {TTrendSpan::Last30, 30}};
    for (const auto &s : spans) {
        table.SetSpan(s.span);
        SCOPED_TRACE(testing::Message() << "span of " << s.rows);
        ASSERT_EQ(table.DrawRows(), s.rows);
        ASSERT_EQ(table.Rows(), s.rows + form::kTrendStatCount);
        // Rows asked for out of order, as a list scrolled both ways asks.
        for (int k = 0; k < s.rows; ++k) {
            const int row = static_cast<int>((k * 337L) % s.rows);
            const TTrendRow &want = all[static_cast<std::size_t>(total - s.rows + row)];
            ASSERT_EQ(table.DrawOfRow(row), want.draw);
            for (int place = 0; place < 3; ++place)
                for (int digit = 0; digit < 10; ++digit) {
                    const int miss =
                        want.misses[static_cast<std::size_t>(place)][static_cast<std::size_t>(digit)];
                    ASSERT_EQ(table.Kind(row, Digit(place, digit)),
                              miss == 0 ? TTrendCell::Drawn : TTrendCell::Plain);
                    ASSERT_EQ(table.Cell(row, Digit(place, digit)), std::to_string(miss == 0 ? digit : miss));
                }
            ASSERT_EQ(table.Cell(row, TTrendTable::kSum), std::to_string(want.sum));
        }
    }
    table.SetSpan(TTrendSpan::Last50);
    EXPECT_EQ(table.StatusText(),
              A("共 700 期，2001001–") + THistory::Issue(history.draws.back()) + A("，走势图显示最近 50 期"));

    // A list that has not yet heard of the narrower span asks past its end.
    EXPECT_EQ(table.Cell(table.Rows(), Digit(0, 0)), "");
    EXPECT_EQ(table.Kind(table.Rows(), Digit(0, 0)), TTrendCell::Plain);
    EXPECT_EQ(table.DrawOfRow(-1), -1);

    THistory empty;
    table.Set(&empty, TTrendSpan::All);
    EXPECT_EQ(table.Rows(), 0);
    EXPECT_EQ(table.StatusText(), A("没有开奖数据"));
}

// The statistics rows counted afresh from the engine's rows of the draws
// shown, for each span over a history of several blocks.
TEST(TrendTable, StatisticsRowsAreWhatTheShownDrawsCount)
{
    const THistory history = GeneratedHistory(700);
    const std::vector<TTrendRow> all = TrendRows(history, 0);
    TTrendTable table;
    table.Set(&history);
    for (TTrendSpan span : {TTrendSpan::Last30, TTrendSpan::Last100, TTrendSpan::All}) {
        table.SetSpan(span);
        const int shown = table.DrawRows();
        SCOPED_TRACE(testing::Message() << "span of " << shown);
        for (int place = 0; place < 3; ++place)
            for (int digit = 0; digit < 10; ++digit) {
                int count = 0, maxMiss = 0, run = 0, maxRun = 0;
                for (std::size_t i = all.size() - static_cast<std::size_t>(shown); i < all.size(); ++i) {
                    const int miss =
                        all[i].misses[static_cast<std::size_t>(place)][static_cast<std::size_t>(digit)];
                    count += miss == 0;
                    maxMiss = std::max(maxMiss, miss);
                    run = miss == 0 ? run + 1 : 0;
                    maxRun = std::max(maxRun, run);
                }
                const long average = std::lround(static_cast<double>(shown - count) / (count + 1));
                const int column = Digit(place, digit);
                ASSERT_EQ(table.Cell(shown, column), std::to_string(count)) << place << digit;
                ASSERT_EQ(table.Cell(shown + 1, column), std::to_string(average)) << place << digit;
                ASSERT_EQ(table.Cell(shown + 2, column), std::to_string(maxMiss)) << place << digit;
                ASSERT_EQ(table.Cell(shown + 3, column), std::to_string(maxRun)) << place << digit;
            }
    }
    // A digit drawn on end: a run of three, then its misses.
    const THistory runs = HistoryOf({{5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {1, 0, 0}, {5, 0, 0}});
    table.Set(&runs, TTrendSpan::All);
    EXPECT_EQ(table.Cell(5, Digit(0, 5)), "4");
    EXPECT_EQ(table.Cell(8, Digit(0, 5)), "3");
    EXPECT_EQ(table.Cell(7, Digit(0, 5)), "1");
    EXPECT_EQ(table.Cell(8, Digit(0, 1)), "1");
    EXPECT_EQ(table.Cell(7, Digit(0, 1)), "3"); // before it came, from the first draw
}

// The window reads the draws anew into the same history when one is added
// elsewhere: the rows worked out of the old draws must not stay.
TEST(TrendTable, AHistoryOfTheSameLengthInPlaceOfAnotherShowsItsOwnRows)
{
    THistory history = HistoryOf({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    TTrendTable table;
    table.Set(&history, TTrendSpan::All);
    ASSERT_EQ(table.Cell(2, TTrendTable::kDraw), "789");
    ASSERT_EQ(table.Kind(2, Digit(0, 7)), TTrendCell::Drawn);
    table.Set(nullptr);
    history = HistoryOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 1}});
    table.Set(&history, TTrendSpan::All);
    EXPECT_EQ(table.Cell(2, TTrendTable::kDraw), "001");
    EXPECT_EQ(table.Kind(2, Digit(0, 7)), TTrendCell::Plain);
    EXPECT_EQ(table.Cell(2, Digit(0, 7)), "3");
    EXPECT_EQ(table.Cell(2, Digit(2, 1)), "1");
    EXPECT_EQ(table.Cell(3, Digit(0, 0)), "3");                        // 出现次数 of the new draws
    EXPECT_EQ(table.Cell(3 + form::kTrendStatCount, Digit(0, 0)), ""); // past its rows
}

} // namespace

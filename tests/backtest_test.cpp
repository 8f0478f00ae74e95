// The back-test against the long way round (every period filtered afresh with
// the literal rules), on the shipped history and on random ones with gaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "ansicodec.h"
#include "backtest.h"
#include "history_gen.h"
#include "reference.h"
#include "verdict.h"

namespace vostrel {
namespace {

// Compares two reports field by field: counts, issues, hits and miss runs must match exactly;
// chances, the interval and the mean kept must agree within 1e-9; cost, prize and net within 1e-6;
// the return rate within 1e-12.
void ExpectSameReport(const TBacktestReport &got, const TBacktestReport &want)
{
    EXPECT_EQ(got.periods, want.periods);
    EXPECT_EQ(got.gaps, want.gaps);
    EXPECT_EQ(got.firstIssue, want.firstIssue);
    EXPECT_EQ(got.lastIssue, want.lastIssue);
    EXPECT_EQ(got.hits, want.hits);
    EXPECT_NEAR(got.expectedHits, want.expectedHits, 1e-9);
    EXPECT_NEAR(got.intervalLow, want.intervalLow, 1e-9);
    EXPECT_NEAR(got.intervalHigh, want.intervalHigh, 1e-9);
    EXPECT_NEAR(got.ratio, want.ratio, 1e-9);
    EXPECT_NEAR(got.meanKept, want.meanKept, 1e-9);
    EXPECT_EQ(got.longestMiss, want.longestMiss);
    EXPECT_EQ(got.currentMiss, want.currentMiss);
    EXPECT_NEAR(got.cost, want.cost, 1e-6);
    EXPECT_NEAR(got.prize, want.prize, 1e-6);
    EXPECT_NEAR(got.net, want.net, 1e-6);
    EXPECT_NEAR(got.returnRate, want.returnRate, 1e-12);
    // Asserting the sizes first stops the helper before the loop indexes past the end of the
    // shorter row list. Each row check streams its index, so a failure names the period.
    ASSERT_EQ(got.rows.size(), want.rows.size());
    for (std::size_t i = 0; i < got.rows.size(); ++i) {
        EXPECT_EQ(got.rows[i].draw, want.rows[i].draw) << i;
        EXPECT_EQ(got.rows[i].kept, want.rows[i].kept) << i;
        EXPECT_EQ(got.rows[i].hit, want.rows[i].hit) << i;
    }
}

// Reads the whole file as bytes, so line endings arrive untranslated. A file that cannot be opened
// yields an empty string, which then fails the comparison at the caller instead of throwing.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// VOSTREL_TEST_DATA is a macro the build supplies. Every test here that reads the shipped history
// uses this one path.
const std::string kDataFile = std::string(VOSTREL_TEST_DATA) + "/history.txt";

TEST(HistoryData, CommittedFileIsTheGeneratorsOutput)
{
    // 400 draws over the turn of the year 2001/2002, the 150th left out.
    const std::string made = test::MakeHistoryText(400, 20240508, 150);
    // With the variable set, the generator's text overwrites the committed file before the
    // comparison, so that run passes and refreshes it. Without it, any drift between the generator
    // and the file fails.
    if (std::getenv("VOSTREL_WRITE_TEST_DATA"))
        std::ofstream(kDataFile, std::ios::binary) << made;
    EXPECT_EQ(ReadFile(kDataFile), made) << "run with VOSTREL_WRITE_TEST_DATA=1 to remake " << kDataFile;
}

TEST(Backtest, ShippedHistoryMatchesTheLiteralRules)
{
    const THistoryResult read = ReadHistory(ReadFile(kDataFile));
    ASSERT_TRUE(read.Ok()) << AnsiToUtf8(read.error);
    // 399 draws and one gap follow from the generator call above: 400 draws, one of them left out.
    EXPECT_EQ(read.history.draws.size(), 399u);
    EXPECT_EQ(read.history.gaps, 1);
    struct Texts {
        const char *kill, *banker;
        int last;
    };
    // Each case runs the engine and the literal reference on the same kill text, banker text and
    // last. The cases include empty fields, the text "x", and a last of 1000, larger than the 399
    // draws read.
    for (const Texts &t : {Texts{"", "", 0}, Texts{"12", "5", 0}, Texts{"12 34 56", "0123", 100},
                           Texts{"x", "x", 0}, Texts{"", "", 1000}}) {
        // The report comparison does not name its case, so the trace labels each failure with
        // kill|banker.
        SCOPED_TRACE(std::string(t.kill) + "|" + t.banker);
        TBacktestOptions options;
        options.killfield = t.kill;
        options.bankerfield = t.banker;
        options.last = t.last;
        ExpectSameReport(RunBacktest(read.history, options),
                         reference::Backtest(read.history, t.kill, t.banker, t.last));
    }
}

TEST(Backtest, GroupPlayAndConditionsMatchTheLiteralRules)
{
    const THistoryResult read = ReadHistory(ReadFile(kDataFile));
    ASSERT_TRUE(read.Ok());
    TConditions sums;
    // Bit n allows value n. 0x3FC00 is 2^18 − 2^10, so bits 10 to 17 are set.
    sums.sets[kCondSum] = 0x3FC00; // 10-17
    // forgiving keeps the sum set, adds a form set of pairs only, and lets one failed rule or
    // condition pass.
    TConditions forgiving = sums;
    forgiving.sets[kCondForm] = 1u << kFormPair;
    forgiving.tolerance = 1;
    struct Case {
        const char *kill, *banker;
        TConditions conditions;
        bool group;
        double prizePair, prizeDistinct;
    };
    // The fourth case is straight play with both group prizes zero. The last case pairs the
    // unreadable banker text "x" with conditions.
    for (const Case &c :
         {Case{"", "", {}, true, 346, 173}, Case{"12", "5", sums, true, 346, 173},
          Case{"12 34", "", forgiving, true, 500, 100}, Case{"12", "5", forgiving, false, 0, 0},
          Case{"", "x", forgiving, true, 346, 173}}) {
        TBacktestOptions options;
        options.killfield = c.kill;
        options.bankerfield = c.banker;
        // Aggregate order: conditions, group, prizePair, prizeDistinct.
        const TBacktestPlay play{c.conditions, c.group, c.prizePair, c.prizeDistinct};
        options.price = 1.5;
        SCOPED_TRACE(std::string(c.kill) + "|" + c.banker + "|" + std::to_string(c.prizePair));
        // This reference overload takes the same options and play objects, so price 1.5 reaches
        // both sides.
        ExpectSameReport(RunBacktest(read.history, options, play),
                         reference::Backtest(read.history, options, play));
    }
}

TEST(Backtest, GroupPlayReturnsWhatAnyGroupListReturns)
{
    // Every group, every period: the chance is 270 + 720 results in 1000, and
    // the expected return 51.9% of the cost for each kind of group.
    const THistoryResult read = ReadHistory(ReadFile(kDataFile));
    TBacktestOptions options;
    TBacktestPlay play;
    play.group = true;
    // A tolerance of 4 forgives all four rules, so no number is dropped. The kept groups are then
    // every pair group (90) and every distinct group (120): 210.
    play.conditions.tolerance = 4;
    const TBacktestReport report = RunBacktest(read.history, options, play);
    EXPECT_EQ(report.meanKept, 210);
    // Pair groups cover 90 × 3 = 270 results and distinct groups 120 × 6 = 720, so each period
    // hits with chance 990/1000.
    EXPECT_NEAR(report.expectedHits, report.periods * 0.99, 1e-9);
    // At the default price of 2 and prizes 346 and 173, a pair group returns 3/1000 × 346 = 1.038
    // and a distinct group 6/1000 × 173 = 1.038, which is 51.9% of 2.
    EXPECT_NE(AnsiToUtf8(BacktestMeaning(options, play)).find("任何组选列表的预期回报都是成本的 51.9%，"),
              std::string::npos);
    // With 400 and price 1, a pair group returns 3/1000 × 400 = 1.2, or 120%. A distinct group
    // still returns 1.038, or 103.8%.
    play.prizePair = 400;
    options.price = 1;
    EXPECT_NE(
        AnsiToUtf8(BacktestMeaning(options, play)).find("组三每组的预期回报是成本的 120%，组六每组是 103.8%"),
        std::string::npos)
        << AnsiToUtf8(BacktestMeaning(options, play));
}

TEST(Backtest, SummaryCountsGroupsInGroupPlayAndNumbersInStraightPlay)
{
    // A group is no 注: the count of what a period buys is named by the play.
    const THistoryResult read = ReadHistory(ReadFile(kDataFile));
    for (const bool group : {false, true}) {
        TBacktestPlay play;
        play.group = group;
        // Both plays run with default options. Only play.group changes the wording checked below.
        const TBacktestReport report = RunBacktest(read.history, {}, play);
        const std::string summary = AnsiToUtf8(BacktestSummary(report, {}, play));
        SCOPED_TRACE(summary);
        EXPECT_NE(summary.find(group ? "平均每期组数：" : "平均每期注数："), std::string::npos);
        // The other play's unit character must not appear anywhere in the summary, not just in the
        // one label.
        EXPECT_EQ(summary.find(group ? "注" : "组"), std::string::npos);
    }
}

TEST(Backtest, RandomHistoriesWithGapsMatchTheLiteralRules)
{
    // A fixed seed makes every run build the same 40 histories.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        std::int64_t issue = 2020350;
        // From 0 to 29 draws. Zero draws fail to read and are skipped below.
        const int draws = static_cast<int>(rng() % 30);
        for (int i = 0; i < draws; ++i) {
            // About one step in six skips an issue number, making a gap in the history.
            issue += rng() % 6 == 0 ? 2 : 1; // now and then a missing draw
            text += std::to_string(issue) + " " + std::to_string(rng() % 10) + std::to_string(rng() % 10) +
                    std::to_string(rng() % 10) + "\n";
        }
        const THistoryResult read = ReadHistory(text);
        if (!read.Ok())
            continue; // no draws at all
        // Kill is a random value in 0–99 and banker in 0–999, both passed as text. Small values
        // give one- or two-digit fields.
        const std::string kill = std::to_string(rng() % 100), banker = std::to_string(rng() % 1000);
        TBacktestOptions options;
        options.killfield = kill;
        options.bankerfield = banker;
        options.last = static_cast<int>(rng() % 10);
        options.price = 1.5;
        options.prize = 500;
        SCOPED_TRACE(text);
        // The reference takes the price and prize positionally, matching options.price and
        // options.prize above.
        ExpectSameReport(RunBacktest(read.history, options),
                         reference::Backtest(read.history, kill, banker, options.last, 1.5, 500));
    }
}

TEST(Backtest, LongestMissChanceIsExactAgainstEverySequence)
{
    // Brute force: for each p, each n up to 12, and each longest from 0 to n + 1, every one of the
    // 2^n hit patterns is enumerated. The probabilities of those whose longest miss run reaches
    // longest are summed. A longest of 0 must give 1 and n + 1 must give 0.
    for (const double p : {0.0, 0.05, 0.35, 0.5, 0.9, 1.0})
        for (int n = 1; n <= 12; ++n)
            for (int longest = 0; longest <= n + 1; ++longest) {
                double want = 0;
                for (unsigned hits = 0; hits < 1u << n; ++hits) { // bit t set: period t hit
                    int run = 0, most = 0, count = 0;
                    for (int t = 0; t < n; ++t) {
                        const bool hit = hits >> t & 1;
                        count += hit;
                        // A hit resets the current miss run and a miss extends it. most keeps the
                        // longest run seen.
                        run = hit ? 0 : run + 1;
                        most = std::max(most, run);
                    }
                    // std::pow(0, 0) is 1, so at p = 0 only the all-miss pattern carries weight,
                    // and at p = 1 only the all-hit one does.
                    if (most >= longest)
                        want += std::pow(p, count) * std::pow(1 - p, n - count);
                }
                EXPECT_NEAR(LongestMissChance(n, p, longest), want, 1e-12)
                    << "p " << p << " n " << n << " longest " << longest;
            }
}

TEST(Backtest, SummarySaysHowLikelySoLongAMissIs)
{
    // Sixty draws of 000 after 000: the list that keeps 5s never hits.
    std::string never;
    // Issues 2024001 to 2024060. The first draw has no previous draw to filter from, leaving 59
    // scored periods, all misses.
    for (int i = 1; i <= 60; ++i)
        never += std::to_string(2024000 + i) + " 000\n";
    struct Case {
        std::string history;
        const char *line;
    };
    // The shipped history's longest miss is 12, which random draws reach 99.8% of the time. For
    // the 59-miss history the chance prints as a floor.
    for (const Case &c :
         {Case{ReadFile(kDataFile), "\n开奖随机时，最长连续未中达到 12 期或更长的机会：99.8%\n"},
          Case{never, "\n开奖随机时，最长连续未中达到 59 期或更长的机会：不到 0.01%\n"}}) {
        const THistoryResult read = ReadHistory(c.history);
        ASSERT_TRUE(read.Ok());
        TBacktestOptions options;
        options.killfield = "12";
        options.bankerfield = "5";
        const std::string summary = AnsiToUtf8(BacktestSummary(RunBacktest(read.history, options), options));
        EXPECT_NE(
            summary.find(std::string("最长连续未中：") + (c.history == never ? "59" : "12") + " 期" + c.line),
            std::string::npos)
            << summary;
    }
}

TEST(Backtest, SummaryAndCsvSayWhatTheFiguresMean)
{
    // The input has a comment line, a quoted date holding a comma, and no 2024004. So 2024002 and
    // 2024003 are scored, and 2024005 follows the gap.
    const THistoryResult read = ReadHistory("# test\n2024001 2024-01-01 123\n2024002 2024-01-02 051\n"
                                            "2024003 \"2024-01-03, Wed\" 999\n2024005 2024-01-05 000\n");
    ASSERT_TRUE(read.Ok());
    TBacktestOptions options;
    options.killfield = "12";
    options.bankerfield = "5";
    const TBacktestReport report = RunBacktest(read.history, options);
    EXPECT_EQ(report.periods, 2);
    EXPECT_EQ(report.gaps, 1) << "2024005 is skipped";
    EXPECT_EQ(report.hits, 1); // 051 passes after 123, 999 fails after 051

    // The first row keeps 183 numbers; at the default price of 2 that costs 366. The quoted date
    // stays quoted because of its comma. The second row's kept count is taken from the report and
    // its cost is kept × 2.
    EXPECT_EQ(BacktestCsv(read.history, report), "issue,date,previous,draw,kept,hit,cost,prize\n"
                                                 "2024002,2024-01-02,123,051,183,1,366,1040\n"
                                                 "2024003,\"2024-01-03, Wed\",051,999," +
                                                     std::to_string(report.rows[1].kept) + ",0," +
                                                     std::to_string(report.rows[1].kept * 2) + ",0\n");
    const std::string summary = AnsiToUtf8(BacktestSummary(report, options));
    EXPECT_NE(summary.find("回测期数：2\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("命中：1 次\n"), std::string::npos) << summary;
    // An expected 1040 prize per 1000 results at price 2 returns 1040 / 2000 = 52% of the cost,
    // whatever list is bought.
    EXPECT_NE(summary.find("任何号码列表的预期回报都是成本的 52%"), std::string::npos) << summary;
    EXPECT_NE(summary.find("每一期都使用同样的杀二码和胆码"), std::string::npos) << summary;
}

// The one sentence every window and the command-line tool give for a count
// of hits: it follows the figures, and names the minimum when there are too
// few. The 95% interval is 4012.1 to 4194.8 unless a case says otherwise.
TEST(Verdict, HitsInsideBelowAboveTheIntervalOrTooFewToSay)
{
    // Shared by most cases below. The edge cases show the sides: 4012 is below the low of 4012.1,
    // 4013 is inside, 4194 is inside, and 4195 is above the high of 4194.8.
    const double expected = 4103.45, low = 4012.1, high = 4194.8;
    struct Case {
        THitFigures figures;
        TTrialUnit unit;
        TVerdictKind kind;
        const char *line;
    };
    // The too-few cases each trip one minimum: 2 entries or 29 periods under 30, 3 expected hits
    // under 5, and 30 − 27 = 3 expected misses under 5.
    const Case cases[] = {
        {{10000, 4103, expected, low, high},
         TTrialUnit::Periods,
         TVerdictKind::Inside,
         "命中 4103 次，在随机预期的 95% 区间（4012.1 至 4194.8）之内：表现与随机选号相同。"},
        {{10000, 4008, expected, low, high},
         TTrialUnit::Periods,
         TVerdictKind::Below,
         "命中 4008 次，少于随机预期的 95% 区间（4012.1 至 4194.8）：即使开奖完全随机，这样落在区间外的结果"
         "约每 20 次也有 1 次，纯属运气，说明不了下一期。"},
        {{10000, 4012, expected, low, high}, TTrialUnit::Periods, TVerdictKind::Below, "命中 4012 次，少于"},
        {{10000, 4013, expected, low, high}, TTrialUnit::Periods, TVerdictKind::Inside, "命中 4013 次，在"},
        {{10000, 4194, expected, low, high}, TTrialUnit::Entries, TVerdictKind::Inside, "命中 4194 次，在"},
        {{10000, 4195, expected, low, high},
         TTrialUnit::Entries,
         TVerdictKind::Above,
         "命中 4195 次，多于随机预期的 95% 区间（4012.1 至 4194.8）：即使开奖完全随机"},
        // On the edge as shown: 4012.004 reads as 4012, and 4012 hits are inside it.
        {{10000, 4012, expected, 4012.004, high},
         TTrialUnit::Periods,
         TVerdictKind::Inside,
         "命中 4012 次，在随机预期的 95% 区间（4012 至 4194.8）之内"},
        // Two scored entries that hit once where 0.24 was expected: a ratio of
        // 4.12 that means nothing yet.
        {{2, 1, 0.243, 0, 1.1},
         TTrialUnit::Entries,
         TVerdictKind::TooFew,
         "已开奖的记录只有 2 条，不到 30 条，命中多少还说明不了什么。"},
        {{29, 29, 14.5, 9.22, 19.78},
         TTrialUnit::Periods,
         TVerdictKind::TooFew,
         "只回测了 29 期，不到 30 期，命中多少还说明不了什么。"},
        {{300, 9, 3, 0, 6.38},
         TTrialUnit::Periods,
         TVerdictKind::TooFew,
         "开奖随机时预期命中只有 3 次，不到 5 次，命中多少还说明不了什么。"},
        {{30, 25, 27, 23.7, 30.3},
         TTrialUnit::Periods,
         TVerdictKind::TooFew,
         "开奖随机时预期未中只有 3 次，不到 5 次，命中多少还说明不了什么。"},
        // At the minimum itself the figures speak.
        {{30, 12, 5, 0.92, 9.08}, TTrialUnit::Periods, TVerdictKind::Above, "命中 12 次，多于"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const TVerdict verdict = HitVerdict(c.figures, c.unit);
        const std::string line = AnsiToUtf8(verdict.line), detail = AnsiToUtf8(verdict.detail);
        EXPECT_EQ(verdict.kind, c.kind) << line;
        // rfind with position 0 matches only at the start, so this checks that the line begins
        // with the case's text.
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
        // The face is plain words; the test's figures are the tooltip's.
        EXPECT_EQ(line.find("p "), std::string::npos) << line;
        EXPECT_NE(detail.find("标准差"), std::string::npos) << detail;
        // The detail names the 30-period minimum exactly when the verdict is TooFew, and never
        // otherwise.
        EXPECT_EQ(detail.find("至少要 30 期") != std::string::npos, c.kind == TVerdictKind::TooFew) << detail;
    }
    // The p of the tooltip agrees with the side of the interval.
    EXPECT_NE(AnsiToUtf8(HitVerdict(cases[1].figures, TTrialUnit::Periods).detail).find("p = 0.0406"),
              std::string::npos);
    // The inside count's p is near 1, and the below count's p (0.0406) is under 0.05, each
    // matching its side.
    EXPECT_NE(AnsiToUtf8(HitVerdict(cases[0].figures, TTrialUnit::Periods).detail).find("p = 0.9923"),
              std::string::npos);
}

// Under 1000 draws the verdict is TooFew whatever p is; even p = 1e-9 at 30 draws says nothing.
// From 1000 draws up, p = 0.05 is inside and 0.0499 is outside.
TEST(Verdict, SumsAsChanceApartOrTooFewDraws)
{
    struct Case {
        int draws;
        double p;
        TVerdictKind kind;
        const char *line;
    };
    for (const Case &c : {
             Case{999, 0.9, TVerdictKind::TooFew,
                  "只有 999 期开奖，不到 1000 期，和值出现的次数还说明不了什么。"},
             Case{30, 1e-9, TVerdictKind::TooFew, "只有 30 期开奖，不到 1000 期"},
             Case{1000, 0.05, TVerdictKind::Inside,
                  "和值出现的次数在开奖随机时的正常范围之内，与随机开奖相同。"},
             Case{8732, 0.0499, TVerdictKind::Outside,
                  "和值出现的次数与随机预期相差较多，但即使开奖完全随机，每 20 份历史中也约有 1 份会这样，"
                  "说明不了下一期。"},
         }) {
        SCOPED_TRACE(c.line);
        TTrend trend;
        trend.draws = c.draws;
        // chi2 is fixed so the detail can be matched. Its 27 degrees of freedom are the 28 sums
        // 0–27 less one.
        trend.chi2 = 40.11;
        trend.p = c.p;
        const TVerdict verdict = SumVerdict(trend);
        const std::string line = AnsiToUtf8(verdict.line), detail = AnsiToUtf8(verdict.detail);
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
        EXPECT_EQ(line.find("卡方"), std::string::npos) << line;
        EXPECT_EQ(line.find("p "), std::string::npos) << line;
        EXPECT_EQ(detail.rfind("和值检验：卡方 40.11，自由度 27，p ", 0), 0u) << detail;
        EXPECT_EQ(detail.find("少于 1000 时") != std::string::npos, c.kind == TVerdictKind::TooFew) << detail;
    }
}

} // namespace
} // namespace vostrel

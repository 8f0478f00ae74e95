// The trend and miss tables against the long way round: every value's draws
// scanned one by one, on random histories with gaps, values that never came
// and a history of one draw; the chi-square tail against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "ansicodec.h"
#include "trend.h"

namespace vostrel {
namespace {

// Out of 1000 results: how many have each sum, span and form.
constexpr int kSumWays[28] = {1,  3,  6,  10, 15, 21, 28, 36, 45, 55, 63, 69, 73, 75,
                              75, 73, 69, 63, 55, 45, 36, 28, 21, 15, 10, 6,  3,  1};
constexpr int kSpanWays[10] = {10, 54, 96, 126, 144, 150, 144, 126, 96, 54};
constexpr int kFormWays[3] = {10, 270, 720};

struct TNaiveMiss {
    int count = 0, current = 0, longest = 0;
};

// Walks the draws one by one: a run of draws without the value grows until
// it comes.
TNaiveMiss NaiveMiss(const std::vector<TPrevDigits> &draws,
                     const std::function<bool(const TPrevDigits &)> &came)
{
    TNaiveMiss miss;
    int run = 0;
    for (const TPrevDigits &d : draws) {
        if (came(d)) {
            ++miss.count;
            run = 0;
        } else {
            ++run;
            miss.longest = std::max(miss.longest, run);
        }
    }
    miss.current = run;
    return miss;
}

int Sum(const TPrevDigits &d)
{
    return d[0] + d[1] + d[2];
}
int Span(const TPrevDigits &d)
{
    return std::max({d[0], d[1], d[2]}) - std::min({d[0], d[1], d[2]});
}
int Form(const TPrevDigits &d) // 0 triple, 1 pair, 2 distinct
{
    return static_cast<int>(std::set<int>{d[0], d[1], d[2]}.size()) - 1;
}

void ExpectMiss(const TMiss &got, const TNaiveMiss &want, double expected, const std::string &what)
{
    EXPECT_EQ(got.count, want.count) << what;
    EXPECT_EQ(got.currentMiss, want.current) << what;
    EXPECT_EQ(got.maxMiss, want.longest) << what;
    EXPECT_NEAR(got.expected, expected, 1e-9) << what;
}

// A random history: issues counting up with now and then one missing, and
// each place's digits drawn from a few only, so that some never come.
std::string RandomHistory(std::mt19937 &rng, int draws)
{
    const int spread[3] = {1 + static_cast<int>(rng() % 10), 1 + static_cast<int>(rng() % 10),
                           1 + static_cast<int>(rng() % 10)};
    std::string text;
    std::int64_t issue = 2020001;
    for (int i = 0; i < draws; ++i) {
        issue += rng() % 5 == 0 ? 2 : 1;
        text += std::to_string(issue) + " ";
        for (int place : {0, 1, 2})
            text += static_cast<char>('0' + rng() % static_cast<unsigned>(spread[place]));
        text += '\n';
    }
    return text;
}

// Every figure of the newest `last` draws against the scan of each value.
void ExpectTheScansFigures(const THistory &history, int last)
{
    const int size = static_cast<int>(history.draws.size());
    const TTrend trend = ComputeTrend(history, last);
    const std::size_t take = last > 0 && last < size ? static_cast<std::size_t>(last) : history.draws.size();
    std::vector<TPrevDigits> window;
    for (std::size_t i = history.draws.size() - take; i < history.draws.size(); ++i)
        window.push_back(history.draws[i].digits);
    const double n = static_cast<double>(take);

    ASSERT_EQ(trend.draws, static_cast<int>(take));
    EXPECT_EQ(trend.firstIssue, THistory::Issue(history.draws[history.draws.size() - take]));
    EXPECT_EQ(trend.lastIssue, THistory::Issue(history.draws.back()));
    for (int place = 0; place < 3; ++place)
        for (int digit = 0; digit < 10; ++digit)
            ExpectMiss(trend.places[place][digit],
                       NaiveMiss(window, [&](const TPrevDigits &d) { return d[place] == digit; }), n / 10,
                       "place " + std::to_string(place) + " digit " + std::to_string(digit));
    double chi2 = 0;
    for (int v = 0; v < 28; ++v) {
        const TNaiveMiss want = NaiveMiss(window, [&](const TPrevDigits &d) { return Sum(d) == v; });
        const double expected = n * kSumWays[v] / 1000;
        ExpectMiss(trend.sums[v], want, expected, "sum " + std::to_string(v));
        chi2 += (want.count - expected) * (want.count - expected) / expected;
    }
    for (int v = 0; v < 10; ++v)
        ExpectMiss(trend.spans[v], NaiveMiss(window, [&](const TPrevDigits &d) { return Span(d) == v; }),
                   n * kSpanWays[v] / 1000, "span " + std::to_string(v));
    for (int v = 0; v < 3; ++v)
        ExpectMiss(trend.forms[v], NaiveMiss(window, [&](const TPrevDigits &d) { return Form(d) == v; }),
                   n * kFormWays[v] / 1000, "form " + std::to_string(v));
    EXPECT_NEAR(trend.chi2, chi2, 1e-9 * chi2);
    EXPECT_EQ(trend.df, 27);
    EXPECT_DOUBLE_EQ(trend.p, ChiSquareUpperTail(chi2, 27));
}

TEST(Trend, RandomHistoriesMatchAScanOfEveryValue)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        const int size = round < 5 ? 1 : 1 + static_cast<int>(rng() % 300);
        const THistoryResult read = ReadHistory(RandomHistory(rng, size));
        ASSERT_TRUE(read.Ok()) << read.error;
        const int lasts[] = {0, 1, size, size + 5, 1 + static_cast<int>(rng() % static_cast<unsigned>(size))};
        for (const int last : lasts) {
            SCOPED_TRACE("draws " + std::to_string(size) + ", last " + std::to_string(last));
            ExpectTheScansFigures(read.history, last);
        }
    }
}

// The history the command-line tests use, as a result page lists it (with
// test draws beside each draw, which the trend leaves aside).
THistory HistoryOfFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    THistoryResult read = ReadHistory(bytes.str());
    EXPECT_TRUE(read.Ok()) << path << ": " << read.error;
    return std::move(read.history);
}

TEST(Trend, TheTestDataHistoryMatchesAScanOfEveryValue)
{
    const THistory history = HistoryOfFile(std::string(VOSTREL_TEST_DATA) + "/history.txt");
    ASSERT_EQ(history.draws.size(), 399u);
    for (const int last : {0, 30, 100})
        ExpectTheScansFigures(history, last);
}

// The published history of real draws is not in the sources: given its file
// (VOSTREL_REAL_HISTORY=FILE), it is checked the same way.
TEST(Trend, ARealHistoryGivenMatchesAScanOfEveryValue)
{
    const char *path = std::getenv("VOSTREL_REAL_HISTORY");
    if (!path || !*path)
        GTEST_SKIP() << "VOSTREL_REAL_HISTORY names no file";
    const THistory history = HistoryOfFile(path);
    ASSERT_FALSE(history.draws.empty());
    for (const int last : {0, 30, 100})
        ExpectTheScansFigures(history, last);
}

TEST(Trend, ChartRowsHoldEachDigitsRunningMissCountedFromTheFirstDraw)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 30; ++round) {
        const int size = round < 3 ? 1 : 1 + static_cast<int>(rng() % 200);
        const THistoryResult read = ReadHistory(RandomHistory(rng, size));
        ASSERT_TRUE(read.Ok());
        const std::vector<TDraw> &draws = read.history.draws;
        const int rows = static_cast<int>(rng() % static_cast<unsigned>(size + 3)); // 0 for all
        SCOPED_TRACE("draws " + std::to_string(size) + ", rows " + std::to_string(rows));
        const std::vector<TTrendRow> got = TrendRows(read.history, rows);
        const std::size_t want = rows > 0 && rows < size ? static_cast<std::size_t>(rows) : draws.size();
        ASSERT_EQ(got.size(), want);
        for (std::size_t r = 0; r < got.size(); ++r) {
            const int i = static_cast<int>(draws.size() - want + r);
            ASSERT_EQ(got[r].draw, i);
            const TPrevDigits &d = draws[static_cast<std::size_t>(i)].digits;
            for (int place = 0; place < 3; ++place)
                for (int digit = 0; digit < 10; ++digit) {
                    int j = i;
                    while (j >= 0 && draws[static_cast<std::size_t>(j)].digits[place] != digit)
                        --j;
                    EXPECT_EQ(got[r].misses[place][digit], i - j)
                        << "row " << r << " place " << place << " digit " << digit;
                }
            EXPECT_EQ(got[r].sum, Sum(d));
            EXPECT_EQ(got[r].span, Span(d));
            EXPECT_EQ(got[r].form, Form(d));
        }
        // The newest row is where the report's current misses stand.
        const TTrend trend = ComputeTrend(read.history);
        for (int place = 0; place < 3; ++place)
            for (int digit = 0; digit < 10; ++digit)
                EXPECT_EQ(got.back().misses[place][digit], trend.places[place][digit].currentMiss);
    }
}

// Q(a, x) for a whole or half-whole a from the closed forms: erfc for a = 1/2,
// e^-x for a = 1, and Q(a + 1, x) = Q(a, x) + x^a e^-x / Γ(a + 1).
double ClosedFormTail(double chi2, int df)
{
    const double x = chi2 / 2;
    double a = df % 2 ? 0.5 : 1;
    double q = df % 2 ? std::erfc(std::sqrt(x)) : std::exp(-x);
    for (; a < df / 2.0; a += 1)
        q += std::exp(a * std::log(x) - x - std::lgamma(a + 1));
    return q;
}

TEST(ChiSquare, UpperTailMatchesClosedFormsAndTables)
{
    for (const int df : {1, 2, 3, 4, 10, 27, 28})
        for (const double chi2 : {0.01, 0.5, 3.0, 16.0, 26.0, 29.0, 40.0, 80.0, 200.0}) {
            const double want = ClosedFormTail(chi2, df);
            EXPECT_NEAR(ChiSquareUpperTail(chi2, df), want, 1e-12 + 1e-9 * want)
                << "df " << df << " chi2 " << chi2;
        }
    // Printed critical values, given to three decimals.
    struct Known {
        int df;
        double chi2, p;
    };
    for (const Known &k : {Known{27, 40.113, 0.05}, Known{27, 46.963, 0.01}, Known{27, 16.151, 0.95},
                           Known{27, 26.336, 0.5}, Known{1, 3.841, 0.05}, Known{10, 18.307, 0.05}})
        EXPECT_NEAR(ChiSquareUpperTail(k.chi2, k.df), k.p, 2e-4) << "df " << k.df << " chi2 " << k.chi2;
    EXPECT_EQ(ChiSquareUpperTail(0, 27), 1);
    EXPECT_GT(ChiSquareUpperTail(1000, 27), 0);
    EXPECT_LT(ChiSquareUpperTail(1000, 27), 1e-150);
}

TEST(Trend, TextEndsWithTheOneInTenLineAndWhatThePSays)
{
    struct Case {
        std::string history;
        const char *figure, *says;
    };
    // Every sum as often as chance says: each result once, or five times,
    // when even the rarest sums are expected five times.
    std::string even, evenFiveTimes, skewed;
    for (int i = 0; i < 5000; ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", i % 1000);
        const std::string issue = std::to_string(2020001 + i);
        evenFiveTimes += issue + " " + digits + "\n";
        if (i < 1000) {
            even += issue + " " + digits + "\n";
            skewed += issue + (i % 2 ? " 555\n" : " 123\n");
        }
    }
    const std::string few = even.substr(0, even.find("2020401 "));
    for (const Case &c :
         {Case{few, "卡方 ", "只有 400 期开奖，不到 1000 期，和值出现的次数还说明不了什么。\n"},
          Case{even, "卡方 0，自由度 27，p = 1\n",
               "和值出现的次数在开奖随机时的正常范围之内，与随机开奖相同。\n"},
          Case{evenFiveTimes, "卡方 0，自由度 27，p = 1\n", "与随机开奖相同。\n"},
          Case{skewed, "自由度 27，p < 0.0001\n", "和值出现的次数与随机预期相差较多"}}) {
        const THistoryResult read = ReadHistory(c.history);
        ASSERT_TRUE(read.Ok());
        const std::string text = AnsiToUtf8(TrendText(ComputeTrend(read.history)));
        const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
        const std::string last = text.substr(lastLine);
        EXPECT_EQ(last.rfind("说明：每一期，每个位置上每个数字出现的机会都是十分之一，无论它已遗漏多久", 0),
                  0u)
            << last;
        EXPECT_NE(text.find(c.figure), std::string::npos) << text;
        EXPECT_NE(last.find(c.says), std::string::npos) << last;
    }
}

TEST(Trend, TextGivesEveryExpectedCountToOneDecimal)
{
    // 1234 draws: a digit is expected 123.4 times, sum 0 1.234 times and sum
    // 1 3.702 times; mixed precisions read as figures of different kinds.
    std::string history;
    for (int i = 0; i < 1234; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%d %03d\n", 2020001 + i, i % 1000);
        history += line;
    }
    const THistoryResult read = ReadHistory(history);
    ASSERT_TRUE(read.Ok());
    const std::string text = TrendText(ComputeTrend(read.history));
    for (const char *shown : {" 123.4 ", " 1.2 ", " 3.7 "})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    for (const char *hidden : {"1.234", "3.702", " 123.40 "})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
}

} // namespace
} // namespace vostrel

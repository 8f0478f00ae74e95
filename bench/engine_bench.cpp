// Speed of the filter engine: one ordinary run, long pasted texts, and the
// literal rules on the same long texts for comparison.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "backtest.h"
#include "history.h"
#include "history_gen.h"
#include "numfilter.h"
#include "process.h"
#include "reference.h"
#include "trend.h"

namespace {

using namespace vostrel;

void FilterAndText(benchmark::State &state)
{
    TNumTable table;
    BuildNumTable(table);
    for (auto _ : state) {
        FilterNumbers(table, {1, 2, 3}, "12", "5");
        TResult result = MakeResultText(table);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(FilterAndText)->Unit(benchmark::kMicrosecond);

// Every condition on, and a tolerance that makes every failure count.
TConditions EveryCondition()
{
    TConditions conditions;
    const char *lists[kConditionCount] = {"10-17", "2-7", "1,2",   "1,2",          "0-2",
                                          "0-8",   "1-9", "0,2-9", "pair,distinct"};
    for (int c = 0; c < kConditionCount; ++c)
        conditions.sets[c] = ParseConditionList(static_cast<TCondition>(c), lists[c]).set;
    conditions.tolerance = 2;
    return conditions;
}

void FilterEveryConditionTolerance2(benchmark::State &state)
{
    TNumTable table;
    BuildNumTable(table);
    const TKillPairs kill("12");
    const TBankerDigits banker("5");
    const TConditions conditions = EveryCondition();
    for (auto _ : state) {
        FilterNumbers(table, {1, 2, 3}, kill, banker, conditions);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(FilterEveryConditionTolerance2)->Unit(benchmark::kMicrosecond);

// From a table where every candidate passes: the longest group list.
void GroupList(benchmark::State &state)
{
    TNumTable table;
    BuildNumTable(table);
    for (auto _ : state) {
        TGroupResult groups = MakeGroupText(table);
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(GroupList)->Unit(benchmark::kMicrosecond);

// Worst case for a one-pass reader: texts that never kill every pair nor hold
// every digit, so nothing lets it stop early.
std::string LongKillText(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() + 3 <= bytes)
        text += "12 ";
    text.resize(bytes, ' ');
    return text;
}

std::string LongBankerText(std::size_t bytes)
{
    std::string text(bytes, 'x');
    text[bytes / 2] = '5';
    return text;
}

template <typename Filter> void LongTexts(benchmark::State &state, Filter filter)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string kill = LongKillText(bytes);
    const std::string banker = LongBankerText(bytes);
    TNumTable table;
    BuildNumTable(table);
    for (auto _ : state) {
        filter(table, TPrevDigits{1, 2, 3}, kill, banker);
        TResult result = MakeResultText(table);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * bytes));
}

void EngineLongTexts(benchmark::State &state)
{
    LongTexts(state, [](TNumTable &t, const TPrevDigits &p, std::string_view k, std::string_view b) {
        FilterNumbers(t, p, k, b);
    });
}
BENCHMARK(EngineLongTexts)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void LiteralRulesLongTexts(benchmark::State &state)
{
    LongTexts(state, [](TNumTable &t, const TPrevDigits &p, std::string_view k, std::string_view b) {
        reference::FilterNumbers(t, p, k, b);
    });
}
BENCHMARK(LiteralRulesLongTexts)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// 10,000 draws: about 28 years of a daily draw.
const std::string &TenThousandDraws()
{
    static const std::string text = vostrel::test::MakeHistoryText(10000, 1);
    return text;
}

void ReadHistory10k(benchmark::State &state)
{
    for (auto _ : state) {
        THistoryResult result = ReadHistory(TenThousandDraws());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(ReadHistory10k)->Unit(benchmark::kMillisecond);

void Backtest10k(benchmark::State &state)
{
    const THistory history = ReadHistory(TenThousandDraws()).history;
    TBacktestOptions options;
    options.killfield = "12 34";
    options.bankerfield = "5";
    for (auto _ : state) {
        TBacktestReport report = RunBacktest(history, options);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(Backtest10k)->Unit(benchmark::kMillisecond);

void Backtest10kConditionsGroup(benchmark::State &state)
{
    const THistory history = ReadHistory(TenThousandDraws()).history;
    TBacktestOptions options;
    options.killfield = "12 34";
    options.bankerfield = "5";
    TBacktestPlay play;
    play.conditions = EveryCondition();
    play.group = true;
    for (auto _ : state) {
        TBacktestReport report = RunBacktest(history, options, play);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(Backtest10kConditionsGroup)->Unit(benchmark::kMillisecond);

// The trend of 10,000 draws: the goal is at most 1 ms.
void Trend10k(benchmark::State &state)
{
    const THistory history = ReadHistory(TenThousandDraws()).history;
    for (auto _ : state) {
        TTrend trend = ComputeTrend(history);
        benchmark::DoNotOptimize(trend);
    }
}
BENCHMARK(Trend10k)->Unit(benchmark::kMicrosecond);

// The trend chart's running misses, a row for each of the 10,000 draws.
void TrendRows10k(benchmark::State &state)
{
    const THistory history = ReadHistory(TenThousandDraws()).history;
    for (auto _ : state) {
        std::vector<TTrendRow> rows = TrendRows(history, 0);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(TrendRows10k)->Unit(benchmark::kMicrosecond);

// The exact longest-miss chance of a back-test of two million periods with a
// run of 100 misses: one step a period whatever the run.
void LongestMissChance2M(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LongestMissChance(2'000'000, 0.1, 100));
}
BENCHMARK(LongestMissChance2M)->Unit(benchmark::kMillisecond);

// The command a player runs, from exec to exit: reading the file, the
// back-test, and the summary.
void CliBacktest10k(benchmark::State &state)
{
    char path[] = "/tmp/vostrel-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot make a temporary file");
        return;
    }
    close(fd);
    vostrel::test::WriteFileBytes(path, TenThousandDraws());
    for (auto _ : state) {
        const auto result =
            vostrel::test::RunProcess({VOSTREL_CLI, "backtest", path, "--kill", "12 34", "--banker", "5"});
        if (result.status != 0)
            state.SkipWithError("vostrel-cli backtest failed");
    }
    unlink(path);
}
BENCHMARK(CliBacktest10k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// The trend window's chart table over 10,000 draws: working its rows out for
// a span and filling one screen of cells, as opening the window or choosing
// another span does. The goal is well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "form/trend/misstable.h"
#include "form/trend/trendtable.h"
#include "history_gen.h"

namespace {

constexpr int kDraws = 10'000;
constexpr int kScreenRows = 40;

const vostrel::THistory &History()
{
    static const vostrel::THistory history = [] {
        vostrel::THistoryResult read = vostrel::ReadHistory(vostrel::test::MakeHistoryText(kDraws, 3));
        if (!read.Ok()) {
            std::fprintf(stderr, "trend_bench: the history did not read\n");
            std::exit(1);
        }
        return std::move(read.history);
    }();
    return history;
}

std::size_t FillScreen(const vostrel::form::TTrendTable &table, int firstRow)
{
    std::size_t bytes = 0;
    const int last = std::min(table.Rows(), firstRow + kScreenRows);
    for (int row = firstRow; row < last; ++row)
        for (int column = 0; column < vostrel::form::TTrendTable::kColumns; ++column) {
            bytes += table.Cell(row, column).size();
            bytes += table.Kind(row, column) == vostrel::form::TTrendCell::Drawn;
        }
    return bytes;
}

// The table set to a span, then its first screen.
void TrendTableOpen(benchmark::State &state)
{
    const auto span = static_cast<vostrel::form::TTrendSpan>(state.range(0));
    const vostrel::THistory &history = History();
    for (auto _ : state) {
        vostrel::form::TTrendTable table;
        table.Set(&history, span);
        benchmark::DoNotOptimize(FillScreen(table, 0));
    }
    state.SetLabel(vostrel::form::TrendSpanDraws(span) ? "newest draws" : "all 10,000 draws");
}
BENCHMARK(TrendTableOpen)
    ->Arg(static_cast<int>(vostrel::form::TTrendSpan::Last30))
    ->Arg(static_cast<int>(vostrel::form::TTrendSpan::All))
    ->Unit(benchmark::kMillisecond);

// Two million draws, every one shown: the table works out its blocks and the
// statistics rows of all of them, then the screen the window opens on, the
// newest draws over those rows.
void TrendTableAllTwoMillion(benchmark::State &state)
{
    static const vostrel::THistory history = [] {
        vostrel::THistoryResult read = vostrel::ReadHistory(vostrel::test::MakeHistoryText(2'000'000, 3));
        if (!read.Ok()) {
            std::fprintf(stderr, "trend_bench: the history did not read\n");
            std::exit(1);
        }
        return std::move(read.history);
    }();
    for (auto _ : state) {
        vostrel::form::TTrendTable table;
        table.Set(&history, vostrel::form::TTrendSpan::All);
        benchmark::DoNotOptimize(FillScreen(table, table.Rows() - kScreenRows));
    }
    state.SetLabel("all 2,000,000 draws, the newest screen");
}
BENCHMARK(TrendTableAllTwoMillion)->Unit(benchmark::kMillisecond);

// Scrolling through "all", a jump at each step: one screen's cells, its rows
// worked out from the start of their block.
void TrendTableScreen(benchmark::State &state)
{
    vostrel::form::TTrendTable table;
    table.Set(&History(), vostrel::form::TTrendSpan::All);
    int first = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillScreen(table, first));
        first = (first + 997) % (table.Rows() - kScreenRows);
    }
}
BENCHMARK(TrendTableScreen)->Unit(benchmark::kMicrosecond);

// The four miss tables from the trend.
void MissTables(benchmark::State &state)
{
    const vostrel::TTrend trend = vostrel::ComputeTrend(History());
    for (auto _ : state)
        for (auto kind : {vostrel::form::TMissKind::Digits, vostrel::form::TMissKind::Sums,
                          vostrel::form::TMissKind::Spans, vostrel::form::TMissKind::Forms}) {
            vostrel::form::TMissTable table(kind);
            table.Set(trend);
            table.Sort(table.Columns() - 1, false);
            benchmark::DoNotOptimize(table.Cell(0, 0));
        }
}
BENCHMARK(MissTables)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

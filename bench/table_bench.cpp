// Sorting the back-test's table of two million periods by each column, both
// ways, as a click on a header does: the time from the click to the new
// order, best of 3 (the table's cells are read only for the rows on screen).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "backtest.h"
#include "form/backtest/periodtable.h"
#include "history_gen.h"

namespace {

constexpr int kDraws = 2'000'000;
constexpr double kGoalMs = 300;

} // namespace

int main()
{
    const vostrel::THistoryResult read =
        vostrel::ReadHistory(vostrel::test::MakeHistoryText(kDraws, 1, 5000));
    if (!read.Ok()) {
        std::fprintf(stderr, "table_bench: the history did not read\n");
        return 1;
    }
    const vostrel::TBacktestReport report = vostrel::RunBacktest(read.history, {"12 34", "5"});
    vostrel::form::TPeriodTable table;
    table.Set(&read.history, &report);

    static const char *const kNames[] = {"issue", "date", "previous", "draw", "kept", "hit"};
    std::printf("table sort: %d rows\n", table.Rows());
    double worst = 0;
    for (int column = 0; column < vostrel::form::TPeriodTable::kColumns; ++column) {
        double best[2] = {1e9, 1e9};
        for (int run = 0; run < 3; ++run)
            for (int way = 0; way < 2; ++way) {
                const auto start = std::chrono::steady_clock::now();
                table.Sort(column, way == 0);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                best[way] = std::min(best[way], ms);
            }
        std::printf("  %-9s %6.0f ms ascending, %6.0f ms descending\n", kNames[column], best[0], best[1]);
        worst = std::max({worst, best[0], best[1]});
    }
    std::printf("  slowest   %6.0f ms (goal at most %.0f ms)\n", worst, kGoalMs);
    return 0;
}

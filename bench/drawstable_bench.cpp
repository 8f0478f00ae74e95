// The window 开奖数据… at 10,000 draws, nearly thirty years of daily draws:
// what showing them costs once they are read. The table is virtual, so a
// screenful of cells is what a paint asks for; the status line checks the
// whole history for gaps each time the draws are read again. Prints the
// figures; a timed test would fail on a busy machine for nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "form/draws/drawsedit.h"
#include "form/draws/drawstable.h"
#include "history_gen.h"

namespace {

using namespace vostrel;
using Clock = std::chrono::steady_clock;

constexpr int kDraws = 10'000;
constexpr int kScreenRows = 40;

double Us(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The median of 15 rounds of work, which returns something kept from the
// optimiser.
template <typename F> double Median(F &&work)
{
    std::vector<double> times;
    std::size_t kept = 0;
    for (int round = 0; round < 15; ++round) {
        const auto start = Clock::now();
        kept += work();
        times.push_back(Us(start));
    }
    std::sort(times.begin(), times.end());
    if (kept == 0)
        std::printf("  (nothing done)\n");
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const THistoryResult read = ReadHistory(test::MakeHistoryText(kDraws, 7, kDraws / 2));
    if (!read.Ok())
        return 1;
    const TDraws draws = DrawsOfHistory(read.history);
    form::TDrawsTable table;
    const auto screen = [&] {
        std::size_t bytes = 0;
        for (int row = 0; row < kScreenRows; ++row)
            for (int c = 0; c < form::TDrawsTable::kColumns; ++c)
                bytes += table.Cell(row, c).size();
        return bytes;
    };
    std::printf("draws table: %d draws\n", kDraws);
    std::printf("set the draws, newest first:              %8.3f us\n", Median([&] {
                    table.Sort(form::TDrawsTable::kIssue, false);
                    table.Set(&draws);
                    return static_cast<std::size_t>(table.Rows());
                }));
    std::printf("a screenful of cells (%d rows):           %8.3f us\n", kScreenRows, Median(screen));
    std::printf("every cell of every row:                  %8.3f us\n", Median([&] {
                    std::size_t bytes = 0;
                    for (int row = 0; row < table.Rows(); ++row)
                        for (int c = 0; c < form::TDrawsTable::kColumns; ++c)
                            bytes += table.Cell(row, c).size();
                    return bytes;
                }));
    std::printf("the row of an issue (selection kept):     %8.3f us\n", Median([&] {
                    return static_cast<std::size_t>(table.RowOfIssue(draws.entries[10].number) + 1);
                }));
    for (int column : {form::TDrawsTable::kDraw, form::TDrawsTable::kDate})
        std::printf("sort by %-8s and a screenful:          %8.3f us\n",
                    column == form::TDrawsTable::kDraw ? "draw" : "date", Median([&] {
                        table.Sort(column, true);
                        return screen();
                    }));
    std::printf("status line (gaps checked):               %8.3f us\n",
                Median([&] { return form::DrawsStatusOf(CheckDraws(draws)).line.size(); }));
    std::printf("proposed draw of the add row:             %8.3f us\n", Median([&] {
                    return form::ProposedDraw(draws, {2030, 1, 1}).issue.size();
                }));
    return 0;
}

/*
 * Serves the back-test table from a history and a report that Set points at without owning them.
 * order_ maps each shown row to an index into the report's rows, and each of those rows holds its
 * draw and previous draw as indices into the history's draws. Sort rebuilds order_ from one
 * integer key per row, choosing a counting sort, a packed-integer sort or a stable sort by how
 * widely the keys spread. All three keep index order on ties.
 */
#include "periodtable.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "ansicodec.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string DrawText(const TPrevDigits &digits)
{
    return {static_cast<char>('0' + digits[0]), static_cast<char>('0' + digits[1]),
            static_cast<char>('0' + digits[2])};
}

int DrawIndex(const TPrevDigits &digits)
{
    // Digits 5, 8, 1 give 581, so draws sort as three-digit numbers, in a span small enough for
    // Sort's counting pass.
    return digits[0] * 100 + digits[1] * 10 + digits[2];
}

// A date that names no day sorts before every dated row.
constexpr std::int64_t kNoDay = std::numeric_limits<std::int32_t>::min();

} // namespace

std::string TPeriodTable::Header(int column) const
{
    static const char *const kHeaders[kColumns] = {"期号", "日期", "上期号码", "开奖号码", "注数", "中奖"};
    if (column == kKept && group_)
        return Utf8ToAnsi("组数");
    return column >= 0 && column < kColumns ? Utf8ToAnsi(kHeaders[column]) : std::string();
}

int TPeriodTable::ColumnChars(int column)
{
    static const int kChars[kColumns] = {10, 16, 9, 9, 7, 6};
    return column >= 0 && column < kColumns ? kChars[column] : 8;
}

void TPeriodTable::Set(const THistory *history, const TBacktestReport *report, bool group)
{
    history_ = history;
    group_ = group;
    // A report without a history is dropped, which leaves no rows. order_ restarts as 0, 1, 2…,
    // which is issue order, and the sort state is reset to match.
    report_ = history && report ? report : nullptr;
    order_.resize(report_ ? report_->rows.size() : 0);
    std::iota(order_.begin(), order_.end(), 0);
    sortColumn_ = kIssue;
    ascending_ = true;
}

std::string TPeriodTable::Cell(int row, int column) const
{
    // The shown row goes through order_ to its period, whose draw index picks the history's draw.
    const TPeriod &period = report_->rows[static_cast<std::size_t>(PeriodOfRow(row))];
    const TDraw &draw = history_->draws[static_cast<std::size_t>(period.draw)];
    switch (column) {
    case kIssue:
        return THistory::Issue(draw);
    case kDate: {
        const std::string_view date = history_->Date(draw);
        return history_->utf8 ? Utf8ToAnsi(date) : std::string(date);
    }
    case kPrevious:
        return DrawText(history_->draws[static_cast<std::size_t>(period.previous)].digits);
    case kDraw:
        return DrawText(draw.digits);
    case kKept:
        return std::to_string(period.kept);
    case kHit:
        return period.hit ? std::string(msg::kHit) : std::string();
    default:
        return {};
    }
}

std::int64_t TPeriodTable::Key(int period, int column) const
{
    const TPeriod &row = report_->rows[static_cast<std::size_t>(period)];
    const TDraw &draw = history_->draws[static_cast<std::size_t>(row.draw)];
    switch (column) {
    case kIssue:
        return draw.number;
    case kDate:
        // A date that does not parse takes kNoDay, so undated rows come first ascending and last
        // descending.
        return DayOfDate(history_->Date(draw)).value_or(kNoDay);
    case kPrevious:
        return DrawIndex(history_->draws[static_cast<std::size_t>(row.previous)].digits);
    case kDraw:
        return DrawIndex(draw.digits);
    case kKept:
        return row.kept;
    case kHit:
        return row.hit ? 1 : 0;
    default:
        return 0;
    }
}

void TPeriodTable::Sort(int column, bool ascending)
{
    if (column < 0 || column >= kColumns)
        return;
    sortColumn_ = column;
    ascending_ = ascending;
    const int rows = Rows();
    if (rows == 0)
        return;
    // The key of every row is worked out once, not in each of the n log n
    // comparisons: a date's day takes parsing.
    std::vector<std::int64_t> keys(static_cast<std::size_t>(rows));
    for (int period = 0; period < rows; ++period)
        keys[static_cast<std::size_t>(period)] = Key(period, column);
    const auto [lowest, highest] = std::minmax_element(keys.begin(), keys.end());
    // Unsigned wrap keeps high - low exact even when the keys run from negative to large positive
    // values, where a signed subtraction could overflow.
    const auto low = static_cast<std::uint64_t>(*lowest), high = static_cast<std::uint64_t>(*highest);
    const std::uint64_t span = high - low;
    const auto rank = [&](std::int64_t key) {
        // rank maps a key into 0..span: keys 3, 7, 5 rank 0, 4, 2 ascending and 4, 0, 2
        // descending.
        return ascending ? static_cast<std::uint64_t>(key) - low : high - static_cast<std::uint64_t>(key);
    };
    // Rows are in issue order by index, so the index breaks every tie.
    // Numbers, draws, counts and hits take few values: counting them places
    // every row in one pass, in a few milliseconds for millions.
    if (span < (std::uint64_t{1} << 16)) {
        // There is one slot per rank plus one. Counting each key at rank + 1 and then summing
        // makes start[r] the first place for rank r. Ranks 0, 2, 0 count as 0,2,0,1 and sum to
        // 0,2,2,3, so rows 0 and 2 take places 0 and 1 and row 1 takes place 2.
        std::vector<int> start(static_cast<std::size_t>(span) + 2, 0);
        for (const std::int64_t key : keys)
            ++start[static_cast<std::size_t>(rank(key)) + 1];
        for (std::size_t value = 1; value < start.size(); ++value)
            start[value] += start[value - 1];
        for (int period = 0; period < rows; ++period)
            order_[static_cast<std::size_t>(
                start[static_cast<std::size_t>(rank(keys[static_cast<std::size_t>(period)]))]++)] = period;
        return;
    }
    // Key
    // and index packed into one number sort as plain integers, which is
    // several times quicker than a stable sort comparing through the keys.
    constexpr int kIndexBits = 31;
    // The rank must fit in the 33 bits above the index; an int row index is below 2^31, so 31 bits
    // hold it.
    if (span < (std::uint64_t{1} << (64 - kIndexBits))) {
        std::vector<std::uint64_t> packed(static_cast<std::size_t>(rows));
        for (int period = 0; period < rows; ++period) {
            // The rank goes high and the index low: rank 4 with index 2 packs to 4·2^31 + 2, and
            // equal ranks then order by index.
            packed[static_cast<std::size_t>(period)] = rank(keys[static_cast<std::size_t>(period)])
                                                           << kIndexBits |
                                                       static_cast<std::uint64_t>(period);
        }
        std::sort(packed.begin(), packed.end());
        for (int row = 0; row < rows; ++row)
            order_[static_cast<std::size_t>(row)] = static_cast<int>(packed[static_cast<std::size_t>(row)] &
                                                                     ((std::uint64_t{1} << kIndexBits) - 1));
        return;
    }
    // Keys spread too widely to pack use a stable sort of indices restarted in issue order, so
    // ties keep that order.
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const std::int64_t ka = keys[static_cast<std::size_t>(a)], kb = keys[static_cast<std::size_t>(b)];
        return ascending ? ka < kb : kb < ka;
    });
}

void TPeriodTable::HeaderClicked(int column)
{
    Sort(column, column == sortColumn_ ? !ascending_ : true);
}

} // namespace vostrel::form

/*
 * Shows a TDraws as table rows and maps each shown row to an index in draws->entries. The binary
 * search in RowOfIssue means the entries must be sorted by ascending number. While the rows stand
 * by issue, order_ stays empty and a row maps to its entry by arithmetic alone. Any other column
 * builds order_ as a permutation of entry indices. Set re-sorts with the last chosen column and
 * direction, so a reread keeps the player's order.
 */
#include "drawstable.h"

#include <algorithm>
#include <numeric>

#include "ansicodec.h"
#include "history.h"

namespace vostrel::form {

std::string TDrawsTable::Header(int column)
{
    static const char *const kHeaders[kColumns] = {"期号", "开奖日期", "开奖号码"};
    // A column outside 0..kColumns-1 gets an empty header; the texts are converted to GBK on each
    // call.
    return column >= 0 && column < kColumns ? Utf8ToAnsi(kHeaders[column]) : std::string();
}

int TDrawsTable::ColumnChars(int column)
{
    static const int kChars[kColumns] = {9, 11, 8};
    // Any unknown column gets 8 digit widths.
    return column >= 0 && column < kColumns ? kChars[column] : 8;
}

void TDrawsTable::Set(const TDraws *draws)
{
    draws_ = draws;
    // Read again after a change, the rows keep the player's order.
    Sort(sortColumn_, ascending_);
}

int TDrawsTable::Rows() const
{
    return draws_ ? static_cast<int>(draws_->entries.size()) : 0;
}

int TDrawsTable::EntryOfRow(int row) const
{
    // The row is not range-checked; it must lie in [0, Rows()). For example, with 5 entries shown
    // by issue, descending, row 0 gives entry 4 and row 4 gives entry 0.
    if (!order_.empty())
        return order_[static_cast<std::size_t>(row)];
    return ascending_ ? row : Rows() - 1 - row;
}

int TDrawsTable::RowOfIssue(std::int64_t issue) const
{
    if (!draws_)
        return -1;
    const std::vector<TDrawEntry> &entries = draws_->entries;
    // lower_bound on number needs the entries in ascending issue order; a miss, or a neighbour
    // with another number, gives -1.
    const auto at = std::lower_bound(entries.begin(), entries.end(), issue,
                                     [](const TDrawEntry &e, std::int64_t n) { return e.number < n; });
    if (at == entries.end() || at->number != issue)
        return -1;
    const int entry = static_cast<int>(at - entries.begin());
    if (order_.empty())
        return ascending_ ? entry : Rows() - 1 - entry;
    // The search through the sorted order is linear in the number of rows.
    return static_cast<int>(std::find(order_.begin(), order_.end(), entry) - order_.begin());
}

std::string TDrawsTable::Cell(int row, int column) const
{
    if (row < 0 || row >= Rows())
        return {};
    const TDrawEntry &entry = draws_->entries[static_cast<std::size_t>(EntryOfRow(row))];
    switch (column) {
    case kIssue:
        return entry.issue;
    case kDate:
        return entry.date;
    case kDraw:
        // Three digits with leading zeros, so 581 shows as "581" and 7 as "007".
        return {static_cast<char>('0' + entry.draw / 100), static_cast<char>('0' + entry.draw / 10 % 10),
                static_cast<char>('0' + entry.draw % 10)};
    default:
        return {};
    }
}

void TDrawsTable::Sort(int column, bool ascending)
{
    if (column < 0 || column >= kColumns)
        return;
    sortColumn_ = column;
    ascending_ = ascending;
    order_.clear();
    // By issue, the entries' own order is the shown order, so no permutation is built. Zero rows,
    // which includes no draws set, also leaves order_ empty.
    if (column == kIssue || Rows() == 0)
        return;
    const std::vector<TDrawEntry> &entries = draws_->entries;
    std::vector<std::int64_t> keys(entries.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = column == kDraw ? entries[i].draw : DayOfDate(entries[i].date).value_or(-1);
    // Newest first, so that ties keep that order through the stable sort.
    order_.resize(entries.size());
    // Filling through reverse iterators writes n-1 down to 0, so 3 entries give {2, 1, 0}, the
    // newest first.
    std::iota(order_.rbegin(), order_.rend(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const std::int64_t ka = keys[static_cast<std::size_t>(a)], kb = keys[static_cast<std::size_t>(b)];
        if ((ka < 0) != (kb < 0))
            return kb < 0;
        return ascending ? ka < kb : kb < ka;
    });
}

void TDrawsTable::HeaderClicked(int column)
{
    // A first click shows the largest first: the newest draws, the latest
    // days, the highest numbers.
    Sort(column, column == sortColumn_ ? !ascending_ : false);
}

} // namespace vostrel::form

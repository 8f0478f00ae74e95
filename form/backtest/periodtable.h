// The back-test's periods as the table both windows show: cell texts, sort
// keys and the order the rows stand in. A front end shows it as a virtual
// list, asking only for the rows on screen, so two million periods cost
// nothing to show and selecting all is instant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backtest.h"

namespace vostrel::form {

class TPeriodTable {
public:
    enum TColumn { kIssue, kDate, kPrevious, kDraw, kKept, kHit, kColumns };

    // The header of a column (GBK): the count a period buys is of groups in
    // group play. And a column's width in digit widths.
    std::string Header(int column) const;
    static int ColumnChars(int column);
    // Whether a column's cells stand centred (all but the date).
    static bool Centred(int column) { return column != kDate; }

    // Reads both until the next call; the caller keeps them alive. The rows
    // then stand in issue order, ascending.
    void Set(const THistory *history, const TBacktestReport *report, bool group = false);
    int Rows() const { return static_cast<int>(order_.size()); }

    // The text of a cell of the row at this place in the shown order (GBK).
    std::string Cell(int row, int column) const;
    // The index into the report's rows of the row at this place.
    int PeriodOfRow(int row) const { return order_[static_cast<std::size_t>(row)]; }

    // Orders the rows by a column; rows that tie keep issue order. Numbers
    // sort as numbers, dates by their day.
    void Sort(int column, bool ascending);
    // A click on a header: that column ascending, or the other way round
    // when it is already the sorted column.
    void HeaderClicked(int column);
    int SortColumn() const { return sortColumn_; }
    bool Ascending() const { return ascending_; }

private:
    std::int64_t Key(int period, int column) const;

    const THistory *history_ = nullptr;
    const TBacktestReport *report_ = nullptr;
    bool group_ = false;
    std::vector<int> order_;
    int sortColumn_ = kIssue;
    bool ascending_ = true;
};

} // namespace vostrel::form

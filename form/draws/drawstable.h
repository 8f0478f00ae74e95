// The program's draws as the table of the window 开奖数据… shows them, newest
// first: cell texts, sort keys and the order the rows stand in. Shown as a
// virtual list, so that a history of every draw since the game began costs
// nothing to show: in the issue's order no row is ever copied or sorted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draws.h"

namespace vostrel::form {

class TDrawsTable {
public:
    enum TColumn { kIssue, kDate, kDraw, kColumns };

    static std::string Header(int column); // GBK
    static int ColumnChars(int column);    // width in digit widths
    static bool Centred(int column) { return column != kIssue; }

    // Reads draws until the next call. The rows keep the order last chosen,
    // at first the newest draw on top.
    void Set(const TDraws *draws);
    int Rows() const;
    std::string Cell(int row, int column) const; // GBK
    // The draw, an index into draws->entries, at this place in the shown order.
    int EntryOfRow(int row) const;
    // Where the draw of this issue stands now, -1 when there is none: the
    // selection follows its draw when the table is read again.
    int RowOfIssue(std::int64_t issue) const;

    // Rows that tie stand newest first. Draws without a date stand after
    // every dated one whichever way the rows go.
    void Sort(int column, bool ascending);
    void HeaderClicked(int column);
    int SortColumn() const { return sortColumn_; }
    bool Ascending() const { return ascending_; }

private:
    const TDraws *draws_ = nullptr;
    // Empty while the rows stand by issue: the row gives the entry.
    std::vector<int> order_;
    int sortColumn_ = kIssue;
    bool ascending_ = false;
};

} // namespace vostrel::form

// The ledger's entries as the table both windows show, one row an entry with
// its score: cell texts, sort keys and the order the rows stand in. Shown as
// a virtual list, like the back-test's periods.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger.h"

namespace vostrel::form {

class TLedgerTable {
public:
    // What was bought and how it did come first, so that a window of the
    // usual size shows them without scrolling; when and why after them.
    enum TColumn {
        kId,
        kIssue,
        kPlay,
        kCount,
        kMultiple,
        kCost,
        kDraw,
        kResult,
        kPrize,
        kRecorded,
        kInputs,
        kColumns
    };

    static std::string Header(int column); // GBK
    static int ColumnChars(int column);    // width in digit widths
    static bool Centred(int column) { return column != kRecorded && column != kInputs; }

    // Reads both until the next call; score's rows stand in the ledger's
    // order, one an entry. The rows keep the order last chosen, at first the
    // order recorded.
    void Set(const TLedger *ledger, const TLedgerScore *score);
    int Rows() const { return static_cast<int>(order_.size()); }
    std::string Cell(int row, int column) const; // GBK
    // The entry, an index into the ledger, at this place in the shown order.
    int EntryOfRow(int row) const { return order_[static_cast<std::size_t>(row)]; }

    // Rows that tie keep the order recorded. Numbers sort as numbers, the
    // pending after every draw.
    void Sort(int column, bool ascending);
    void HeaderClicked(int column);
    int SortColumn() const { return sortColumn_; }
    bool Ascending() const { return ascending_; }

private:
    std::int64_t Key(int entry, int column) const;

    const TLedger *ledger_ = nullptr;
    const TLedgerScore *score_ = nullptr;
    std::vector<int> order_;
    int sortColumn_ = kId;
    bool ascending_ = true;
};

} // namespace vostrel::form

// A table as a virtual list view, which asks the table only for the cells on
// screen: two million back-test periods cost nothing to show, and selecting
// them all is instant. The back-test's periods and the ledger's entries are
// both shown this way.
#pragma once

#include <functional>
#include <string>

#include "winapi.h"

#include <commctrl.h> // after windows.h, which winapi.h brings

namespace vostrel::win32 {

// What the list needs of a form's table. Texts are GBK.
class TListTable {
public:
    virtual ~TListTable() = default;
    virtual int Columns() const = 0;
    virtual std::string Header(int column) const = 0;
    virtual int ColumnChars(int column) const = 0; // its width in digit widths
    virtual bool Centred(int column) const = 0;
    virtual int Rows() const = 0;
    virtual std::string Cell(int row, int column) const = 0;
    virtual int SortColumn() const = 0;
    virtual bool Ascending() const = 0;
    // A table in an order of its own: its headers take no clicks, and need
    // no room for an arrow.
    virtual bool Sortable() const { return true; }
};

// A form's table (TPeriodTable, TLedgerTable) as the list reads it.
template <class T> class TListTableOf final : public TListTable {
public:
    explicit TListTableOf(const T &table) : table_(table) {}
    int Columns() const override { return T::kColumns; }
    std::string Header(int column) const override { return table_.Header(column); }
    int ColumnChars(int column) const override { return T::ColumnChars(column); }
    bool Centred(int column) const override { return T::Centred(column); }
    int Rows() const override { return table_.Rows(); }
    std::string Cell(int row, int column) const override { return table_.Cell(row, column); }
    // A table that keeps its own order (TTrendTable) has no sort column.
    bool Sortable() const override
    {
        return requires
        {
            table_.SortColumn();
        };
    }
    int SortColumn() const override
    {
        if constexpr (requires { table_.SortColumn(); })
            return table_.SortColumn();
        else
            return -1;
    }
    bool Ascending() const override
    {
        if constexpr (requires { table_.Ascending(); })
            return table_.Ascending();
        else
            return true;
    }

private:
    const T &table_;
};

class TVirtualList {
public:
    explicit TVirtualList(const TListTable &table) : table_(table) {}

    // The list as a child of parent with this id; its columns come with the
    // first SetColumnWidths.
    HWND Create(HWND parent, int id, DWORD style = 0);
    HWND Handle() const { return list_; }
    // A column's width in pixels for a digit this wide, where the window
    // wants one of its own; 0 keeps the list's.
    using TWidthRule = std::function<int(int column, int digit)>;
    // The table's columns, made the first time, in fixed widths from the
    // font's digit and the headers: measuring the rows would cost more than
    // the whole back-test. Each column is made at its final width: a width
    // changed afterwards lays the header out and paints it again.
    void SetColumnWidths(HFONT font, int dpi, const TWidthRule &rule = {});
    // The table has new rows, or its rows stand in a new order.
    void Changed();
    // The table's columns are others now: the list's are made again where
    // their number changed, and measured anew in this font.
    void ColumnsChanged(HFONT font, int dpi);
    // The notices of the list and its header; a click on a header hands the
    // table's column to headerClicked, which sorts and calls Changed.
    bool Owns(const NMHDR &header) const;
    LRESULT Notify(const NMHDR &header, const std::function<void(int column)> &headerClicked);
    // The first selected row, or -1.
    int SelectedRow() const;
    // Selects this row alone and brings it into sight.
    void SelectRow(int row);

private:
    void ShowSortColumn();

    const TListTable &table_;
    HWND list_ = nullptr;
    int columns_ = 0;
};

} // namespace vostrel::win32

// The back-test window's period table: a virtual list view that asks the
// form's table only for the cells on screen, so two million periods cost
// nothing to show and selecting them all is instant.
#include "u_backtest.h"

#include <commctrl.h> // after windows.h, which u_backtest.h brings

#include "layout.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TBtControl;
using form::TPeriodTable;

namespace {

// The list's first column never stands centred; a column of no width takes
// its place, and the table's columns follow it.
constexpr int kSpacer = 1;

int ColumnOfItem(int subItem)
{
    return subItem - kSpacer;
}

// Selecting or clearing every row at once, with one repaint for them all: a
// list that redraws each row as it changes takes a minute over two million.
void SelectAll(HWND list, bool selected)
{
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_SetItemState(list, -1, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, FALSE);
}

// The rows stand in a new order, or are new rows: what was selected or had
// the focus was a place, not a period, and goes.
void ClearSelection(HWND list)
{
    if (ListView_GetSelectedCount(list) > 0)
        SelectAll(list, false);
    const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    if (focused >= 0)
        ListView_SetItemState(list, focused, 0, LVIS_FOCUSED);
}

} // namespace

void Tfrmbacktest::CreateTable()
{
    HWND list = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 0, 0,
        hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + static_cast<int>(TBtControl::grdperiods))),
        GetModuleHandleW(nullptr), nullptr);
    if (!list)
        throw std::runtime_error("cannot create the period table");
    controls_[static_cast<std::size_t>(TBtControl::grdperiods)] = list;
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_GRIDLINES);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.pszText = const_cast<wchar_t *>(L"");
    ListView_InsertColumn(list, 0, &column);
    for (int c = 0; c < TPeriodTable::kColumns; ++c) {
        const std::wstring header = FromAnsi(TPeriodTable::Header(c));
        column.fmt = TPeriodTable::Centred(c) ? LVCFMT_CENTER : LVCFMT_LEFT;
        column.pszText = const_cast<wchar_t *>(header.c_str());
        ListView_InsertColumn(list, c + kSpacer, &column);
    }
}

// Fixed widths from the font's digit: measuring the rows would cost more than
// the whole back-test.
void Tfrmbacktest::SetColumnWidths()
{
    HWND list = Control(TBtControl::grdperiods);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE digit{};
    GetTextExtentPoint32W(dc, L"0", 1, &digit);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    ListView_SetColumnWidth(list, 0, 0);
    for (int c = 0; c < TPeriodTable::kColumns; ++c)
        ListView_SetColumnWidth(list, c + kSpacer,
                                TPeriodTable::ColumnChars(c) * digit.cx + form::Scale(12, dpi_));
}

// The arrow in the header of the column the rows are sorted by.
void Tfrmbacktest::ShowSortColumn()
{
    HWND header = ListView_GetHeader(Control(TBtControl::grdperiods));
    const form::TPeriodTable &table = form_.Table();
    for (int c = 0; c < TPeriodTable::kColumns; ++c) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, c + kSpacer, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (c == table.SortColumn())
            item.fmt |= table.Ascending() ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, c + kSpacer, &item);
    }
}

void Tfrmbacktest::ReportChanged()
{
    HWND list = Control(TBtControl::grdperiods);
    ClearSelection(list);
    ListView_SetItemCountEx(list, form_.Table().Rows(), 0);
    ShowSortColumn();
    InvalidateRect(list, nullptr, FALSE);
    HideChartTip();
    chartStale_ = true;
    InvalidateRect(Control(TBtControl::chart), nullptr, FALSE);
}

LRESULT Tfrmbacktest::TableNotify(const NMHDR &header)
{
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        LVITEMW &item = const_cast<NMLVDISPINFOW &>(reinterpret_cast<const NMLVDISPINFOW &>(header)).item;
        const int column = ColumnOfItem(item.iSubItem);
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const std::wstring text = column >= 0 && item.iItem < form_.Table().Rows()
                                          ? FromAnsi(form_.Table().Cell(item.iItem, column))
                                          : std::wstring();
            lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
        }
        return 0;
    }
    case LVN_COLUMNCLICK: {
        const int column = ColumnOfItem(reinterpret_cast<const NMLISTVIEW &>(header).iSubItem);
        // The form sorts and asks for the redraw (ReportChanged).
        if (column >= 0)
            RunGuarded([&] { form_.grdperiodsHeaderClick(column); });
        return 0;
    }
    case LVN_KEYDOWN: {
        const auto &key = reinterpret_cast<const NMLVKEYDOWN &>(header);
        if (key.wVKey == 'A' && GetKeyState(VK_CONTROL) < 0)
            SelectAll(header.hwndFrom, true);
        return 0;
    }
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA:
        // The spacer column stays out of sight.
        return reinterpret_cast<const NMHEADERW &>(header).iItem == 0;
    default:
        return 0;
    }
}

} // namespace vostrel::win32

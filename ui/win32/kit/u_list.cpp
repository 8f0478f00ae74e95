#include "u_list.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "form/main/layout.h"
#include "u_public.h"

namespace vostrel::win32 {

namespace {

// The list's first column never stands centred; a column of no width takes
// its place, and the table's columns follow it.
constexpr int kSpacer = 1;
// At 96 DPI, what a header's sort arrow takes beside its text.
constexpr int kArrowRoom = 28;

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
// the focus was a place, not a row's content, and goes.
void ClearSelection(HWND list)
{
    if (ListView_GetSelectedCount(list) > 0)
        SelectAll(list, false);
    const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    if (focused >= 0)
        ListView_SetItemState(list, focused, 0, LVIS_FOCUSED);
}

// The list laid out and painted once for a run of changes to its columns, not
// once a column: under Wine each change costs milliseconds.
class TNoRedraw {
public:
    explicit TNoRedraw(HWND list) : list_(list) { SendMessageW(list_, WM_SETREDRAW, FALSE, 0); }
    ~TNoRedraw()
    {
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, FALSE);
    }
    TNoRedraw(const TNoRedraw &) = delete;
    TNoRedraw &operator=(const TNoRedraw &) = delete;

private:
    HWND list_;
};

} // namespace

HWND TVirtualList::Create(HWND parent, int id, DWORD style)
{
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                LVS_SHOWSELALWAYS | (table_.Sortable() ? 0 : LVS_NOSORTHEADER) | style,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!list_)
        ThrowNotMade(form::kTablePart);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_GRIDLINES);
    // The spacer alone: the table's columns come with their widths, once a
    // font is given (SetColumnWidths), each made only once.
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.pszText = const_cast<wchar_t *>(L"");
    ListView_InsertColumn(list_, 0, &column);
    return list_;
}

void TVirtualList::ColumnsChanged(HFONT font, int dpi)
{
    if (columns_ != table_.Columns()) {
        const TNoRedraw quiet(list_);
        for (int c = columns_; c > 0; --c)
            ListView_DeleteColumn(list_, c - 1 + kSpacer);
        columns_ = 0;
    }
    SetColumnWidths(font, dpi);
}

void TVirtualList::SetColumnWidths(HFONT font, int dpi, const TWidthRule &rule)
{
    const TNoRedraw quiet(list_);
    HDC dc = GetDC(list_);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE digit{};
    GetTextExtentPoint32W(dc, L"0", 1, &digit);
    const bool make = columns_ == 0;
    for (int c = 0; c < table_.Columns(); ++c) {
        // A narrow column of digits still shows its header whole, with room
        // for the sort arrow beside it.
        const std::wstring header = FromAnsi(table_.Header(c));
        SIZE title{};
        GetTextExtentPoint32W(dc, header.c_str(), static_cast<int>(header.size()), &title);
        const int arrow = table_.Sortable() ? form::Scale(kArrowRoom, dpi) : 0;
        const int own = rule ? rule(c, digit.cx) : 0;
        const int width =
            own > 0 ? own
                    : std::max(table_.ColumnChars(c) * digit.cx, title.cx + arrow) + form::Scale(12, dpi);
        if (make) {
            LVCOLUMNW column{};
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            column.fmt = table_.Centred(c) ? LVCFMT_CENTER : LVCFMT_LEFT;
            column.cx = width;
            column.pszText = const_cast<wchar_t *>(header.c_str());
            ListView_InsertColumn(list_, c + kSpacer, &column);
        } else if (ListView_GetColumnWidth(list_, c + kSpacer) != width) {
            // Each change lays the header out and paints it again, which
            // under a theme costs a good part of a millisecond a column.
            ListView_SetColumnWidth(list_, c + kSpacer, width);
        }
    }
    columns_ = table_.Columns();
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
}

// The arrow in the header of the column the rows are sorted by, and the
// headers' texts, which may follow what the rows hold.
void TVirtualList::ShowSortColumn()
{
    HWND header = ListView_GetHeader(list_);
    for (int c = 0; c < table_.Columns(); ++c) {
        wchar_t shown[64] = L"";
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_TEXT;
        item.pszText = shown;
        item.cchTextMax = static_cast<int>(std::size(shown));
        Header_GetItem(header, c + kSpacer, &item);
        std::wstring title = FromAnsi(table_.Header(c));
        int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (c == table_.SortColumn())
            format |= table_.Ascending() ? HDF_SORTUP : HDF_SORTDOWN;
        // Only what changed: a header set again is laid out and painted
        // again, and most of them stay as they were.
        if (format == item.fmt && title == shown)
            continue;
        item.fmt = format;
        item.pszText = title.data();
        Header_SetItem(header, c + kSpacer, &item);
    }
}

void TVirtualList::Changed()
{
    ClearSelection(list_);
    ListView_SetItemCountEx(list_, table_.Rows(), 0);
    ShowSortColumn();
    InvalidateRect(list_, nullptr, FALSE);
}

bool TVirtualList::Owns(const NMHDR &header) const
{
    return list_ && (header.hwndFrom == list_ || header.hwndFrom == ListView_GetHeader(list_));
}

int TVirtualList::SelectedRow() const
{
    return ListView_GetNextItem(list_, -1, LVNI_SELECTED);
}

void TVirtualList::SelectRow(int row)
{
    ClearSelection(list_);
    if (row < 0 || row >= table_.Rows())
        return;
    ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list_, row, FALSE);
}

LRESULT TVirtualList::Notify(const NMHDR &header, const std::function<void(int column)> &headerClicked)
{
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        LVITEMW &item = const_cast<NMLVDISPINFOW &>(reinterpret_cast<const NMLVDISPINFOW &>(header)).item;
        const int column = ColumnOfItem(item.iSubItem);
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const std::wstring text = column >= 0 && item.iItem < table_.Rows()
                                          ? FromAnsi(table_.Cell(item.iItem, column))
                                          : std::wstring();
            lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
        }
        return 0;
    }
    case LVN_COLUMNCLICK: {
        const int column = ColumnOfItem(reinterpret_cast<const NMLISTVIEW &>(header).iSubItem);
        if (column >= 0)
            headerClicked(column);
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

/*
 * Keeps a list view's first columns in sight while it scrolls sideways and, for the trend list,
 * draws a two-line header whose top half names each place over its ten digit columns. Attach
 * subclasses the list and its header. After the list paints its rows, the list's custom draw calls
 * PaintRows to paint the frozen cells over whatever scrolled beneath them, and the header's paint
 * handler paints the frozen items at the scroll offset. ListProc invalidates both windows whenever
 * a message changes that offset. SetColumns chooses how many columns stay frozen; with none, both
 * windows paint as they would unsubclassed.
 */
#include "trendwindow_frozen.h"

#include <algorithm>

#include "form/trend/trendtable.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TTrendTable;

namespace {

// Header item index is table column plus kSpacer: table column 0 is header item 1.
constexpr int kSpacer = 1; // the list's hidden first column (u_list.cpp)

COLORREF Colour(form::TRgb rgb)
{
    return RGB(rgb.r, rgb.g, rgb.b);
}

// The DC's own brush in the colour: no brush made and deleted for each of
// the hundreds of cells and edges a paint fills.
void Fill(HDC dc, const RECT &rect, COLORREF colour)
{
    SetDCBrushColor(dc, colour);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// A cell's right and bottom edges, as the grid lines run.
void Edges(HDC dc, const RECT &cell, COLORREF colour)
{
    // One-pixel strips inside the cell, so a cell's left edge is its left neighbour's right strip
    // and no line is doubled.
    Fill(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, colour);
    Fill(dc, RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, colour);
}

void Text(HDC dc, const std::wstring &text, RECT box, COLORREF colour, bool centred)
{
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    if (!centred)
        box.left += 6;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              (centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

} // namespace

void TFrozenColumns::Attach(HWND list)
{
    list_ = list;
    header_ = ListView_GetHeader(list);
    // The same subclass id 1 is used by the WM_NCDESTROY removal; the this pointer is the
    // reference data each callback casts back.
    SetWindowSubclass(list_, &TFrozenColumns::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(header_, &TFrozenColumns::HeaderProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void TFrozenColumns::SetColumns(int count)
{
    // TrendChanged calls SetColumns on every refresh; an unchanged count repaints nothing.
    if (count == count_)
        return;
    count_ = count;
    InvalidateRect(list_, nullptr, FALSE);
    InvalidateRect(header_, nullptr, FALSE);
}

int TFrozenColumns::Offset() const
{
    // ListProc clears header_ when the list is destroyed, so from then on the list counts as
    // unscrolled.
    if (!header_ || !IsWindow(header_))
        return 0;
    // The list scrolls sideways by moving its header to the left.
    RECT place{};
    GetWindowRect(header_, &place);
    // The header's screen rect is mapped into the list's client space: scrolled 120 pixels, its
    // left is -120 and the offset 120; a positive left clamps to 0.
    MapWindowPoints(nullptr, list_, reinterpret_cast<POINT *>(&place), 2);
    return std::max(0, static_cast<int>(-place.left));
}

int TFrozenColumns::FrozenWidth() const
{
    RECT item{};
    // Header item rects are in the header's own, unscrolled coordinates; with two frozen columns
    // this is item 2's right edge, the spacer included.
    if (count_ <= 0 || !Header_GetItemRect(header_, count_ - 1 + kSpacer, &item))
        return 0;
    return item.right;
}

LRESULT TFrozenColumns::CustomDraw(NMLVCUSTOMDRAW &draw) const
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYPOSTPAINT;
    if (draw.nmcd.dwDrawStage == CDDS_POSTPAINT)
        PaintRows(draw.nmcd.hdc);
    return CDRF_DODEFAULT;
}

void TFrozenColumns::PaintRows(HDC dc) const
{
    if (count_ <= 0 || Offset() == 0)
        return; // the list's own columns stand where the frozen ones would
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0)));
    const COLORREF grid = GetSysColor(COLOR_BTNFACE);
    const bool focused = GetFocus() == list_;
    const int top = ListView_GetTopIndex(list_);
    // Two rows past the page count cover rows shown only in part, clamped to the table's rows.
    const int last = std::min(table_.Rows(), top + ListView_GetCountPerPage(list_) + 2);
    RECT client{};
    GetClientRect(list_, &client);
    int bottom = client.top;
    for (int row = top; row < last; ++row) {
        RECT line{};
        // bottom follows the last row painted, so the shadow below reaches the rows' end or the
        // client bottom, whichever is lower.
        if (!ListView_GetItemRect(list_, row, &line, LVIR_BOUNDS))
            continue;
        bottom = line.bottom;
        const bool selected = (ListView_GetItemState(list_, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        // A selected row shows the highlight only while the list has focus, button face otherwise;
        // other rows take the back callback's tint, else the window colour.
        const COLORREF back = selected ? GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE)
                              : back_  ? back_(row)
                                       : GetSysColor(COLOR_WINDOW);
        const COLORREF fore =
            selected && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        for (int column = 0; column < count_; ++column) {
            RECT item{};
            // Unscrolled header coordinates are exactly where the frozen columns belong in the
            // list's client space.
            Header_GetItemRect(header_, column + kSpacer, &item);
            const RECT cell{item.left, line.top, item.right, line.bottom};
            Fill(dc, cell, back);
            Text(dc, FromAnsi(table_.Cell(row, column)), cell, fore, table_.Centred(column));
            Edges(dc, cell, grid);
        }
    }
    // Where the scrolled columns go under the frozen ones.
    const int edge = FrozenWidth();
    // The shadow takes the last pixel column of the frozen area.
    Fill(dc, RECT{edge - 1, client.top, edge, std::max(bottom, static_cast<int>(client.bottom))},
         GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, oldFont);
}

void TFrozenColumns::PaintHeaderItem(HDC dc, int column, RECT cell, bool banded) const
{
    Fill(dc, cell, GetSysColor(COLOR_BTNFACE));
    RECT text = cell;
    // PlaceOf is negative outside the digit columns, which keep the full height; a digit column's
    // top half takes its place's tint and its text goes below.
    const int place = banded ? TTrendTable::PlaceOf(column) : -1;
    if (place >= 0) {
        text.top = cell.top + (cell.bottom - cell.top) / 2;
        Fill(dc, RECT{cell.left, cell.top, cell.right, text.top}, Colour(TTrendTable::PlaceTint(place)));
    }
    Text(dc, FromAnsi(table_.Header(column)), text, GetSysColor(COLOR_BTNTEXT), true);
    // Under the band only: the band runs unbroken over its ten digits.
    Edges(dc, RECT{cell.left, text.top, cell.right, cell.bottom}, GetSysColor(COLOR_BTNSHADOW));
}

void TFrozenColumns::PaintHeader(HDC dc, bool all) const
{
    RECT client{};
    GetClientRect(header_, &client);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header_, WM_GETFONT, 0, 0)));
    const int offset = Offset();
    // all is true only for the band header's own WM_PAINT, which paints every item; otherwise only
    // the frozen items are painted over the default header.
    if (all) {
        Fill(dc, client, GetSysColor(COLOR_BTNFACE));
        const int items = Header_GetItemCount(header_);
        // Item 0 is the spacer; zero-width items are skipped.
        for (int item = kSpacer; item < items; ++item) {
            RECT cell{};
            Header_GetItemRect(header_, item, &cell);
            if (cell.right > cell.left)
                PaintHeaderItem(dc, item - kSpacer, cell, band_);
        }
        // Each place's name over its ten columns, in the part of the band in
        // sight beside the frozen columns.
        RECT listClient{};
        GetClientRect(list_, &listClient);
        // Both bounds are in header coordinates: with offset 100, frozen width 80 and a list 500
        // wide, the band shows from 180 to 600.
        const int seenLeft = offset + (count_ > 0 ? FrozenWidth() : 0);
        const int seenRight = offset + listClient.right;
        for (int place = 0; band_ && place < 3; ++place) {
            // Each place spans ten columns starting at kDigits plus ten per place.
            const int first = TTrendTable::kDigits + place * 10;
            RECT from{}, to{};
            if (!Header_GetItemRect(header_, first + kSpacer, &from) ||
                !Header_GetItemRect(header_, first + 9 + kSpacer, &to))
                continue;
            // The band is clipped to the part in sight, so the place name centres there and not
            // under the frozen columns.
            RECT band{std::max(static_cast<int>(from.left), seenLeft), client.top,
                      std::min(static_cast<int>(to.right), seenRight), (client.top + client.bottom) / 2};
            if (band.right <= band.left)
                continue;
            Fill(dc, RECT{from.left, band.bottom - 1, to.right, band.bottom}, GetSysColor(COLOR_BTNSHADOW));
            Fill(dc, RECT{to.right - 1, client.top, to.right, client.bottom}, GetSysColor(COLOR_BTNSHADOW));
            Text(dc, FromAnsi(TTrendTable::PlaceHeader(place)), band, Colour(TTrendTable::PlaceColour(place)),
                 true);
        }
    }
    // Frozen items are moved right by the offset, to the header's visible left, and painted over
    // what scrolled there.
    if (offset > 0)
        for (int column = 0; column < count_; ++column) {
            RECT cell{};
            Header_GetItemRect(header_, column + kSpacer, &cell);
            OffsetRect(&cell, offset, 0);
            PaintHeaderItem(dc, column, cell, false);
        }
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK TFrozenColumns::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR self)
{
    auto *frozen = reinterpret_cast<TFrozenColumns *>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &TFrozenColumns::ListProc, id);
        // The header's own subclass removes itself on its own WM_NCDESTROY.
        frozen->header_ = nullptr;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    // WM_PAINT passes through untouched, and every message does while nothing is frozen.
    if (message == WM_PAINT || frozen->count_ <= 0)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    // However it came to scroll sideways (bar, keys, wheel, a row brought
    // into sight), what moved under the frozen columns is painted again.
    const int before = frozen->Offset();
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    // Any message that changed the offset, whatever its kind, repaints both windows.
    if (frozen->Offset() != before) {
        InvalidateRect(hwnd, nullptr, FALSE);
        InvalidateRect(frozen->header_, nullptr, FALSE);
    }
    return result;
}

LRESULT CALLBACK TFrozenColumns::HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR self)
{
    auto *frozen = reinterpret_cast<TFrozenColumns *>(self);
    switch (message) {
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &TFrozenColumns::HeaderProc, id);
        break;
    case HDM_LAYOUT: {
        // Two lines high: the band, and the digits under it.
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        auto *layout = reinterpret_cast<HDLAYOUT *>(lParam);
        // The default height is doubled only for the band header, and the list's rows move down by
        // the same amount.
        if (frozen->band_ && result && layout && layout->pwpos && layout->prc) {
            const int extra = layout->pwpos->cy;
            layout->pwpos->cy += extra;
            layout->prc->top += extra;
        }
        return result;
    }
    case WM_ERASEBKGND:
        // The band header fills its whole client in PaintHeader, so the background is not erased
        // first.
        if (frozen->band_)
            return 1;
        break;
    case WM_PAINT:
        if (frozen->band_) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            frozen->PaintHeader(dc, true);
            EndPaint(hwnd, &paint);
            return 0;
        } else {
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            // The plain header paints normally, then the frozen items are drawn over it through a
            // window DC.
            if (frozen->count_ > 0 && frozen->Offset() > 0) {
                HDC dc = GetDC(hwnd);
                frozen->PaintHeader(dc, false);
                ReleaseDC(hwnd, dc);
            }
            return result;
        }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: {
        // A click on a frozen header would reach the column scrolled under it.
        const int x = static_cast<short>(LOWORD(lParam));
        const int offset = frozen->Offset();
        // The frozen items show from offset to offset plus the frozen width in header coordinates;
        // clicks there are swallowed.
        if (offset > 0 && x < offset + frozen->FrozenWidth())
            return 0;
        break;
    }
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace vostrel::win32

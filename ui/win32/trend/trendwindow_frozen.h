// The columns that name a row (the issue and the draw in the trend chart, the value
// in the miss table) kept in sight while a list scrolls sideways, and the
// trend chart's header band naming each place over its ten digits. A list
// view has neither: the list and its header are subclassed, and what scrolled
// under the first columns is painted over with them, after the list's own
// painting.
#pragma once

#include <functional>

#include "ui/win32/kit/u_list.h"

namespace vostrel::win32 {

class TFrozenColumns {
public:
    // The cell's background, where it is not the list's own.
    using TBack = std::function<COLORREF(int row)>;

    TFrozenColumns(const TListTable &table, bool band, TBack back = {})
        : table_(table), band_(band), back_(std::move(back))
    {
    }
    TFrozenColumns(const TFrozenColumns &) = delete;
    TFrozenColumns &operator=(const TFrozenColumns &) = delete;

    // Subclasses the list and its header; they keep this until destroyed.
    void Attach(HWND list);
    void SetColumns(int count);
    // How far the list is scrolled sideways, in pixels.
    int Offset() const;
    // The list's custom draw: the frozen cells over the rows, at its post-paint.
    LRESULT CustomDraw(NMLVCUSTOMDRAW &draw) const;

private:
    static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    static LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
    int FrozenWidth() const; // the spacer's and the frozen columns', from the list's left
    void PaintRows(HDC dc) const;
    // The band header, every item painted here; or the frozen items alone.
    void PaintHeader(HDC dc, bool all) const;
    void PaintHeaderItem(HDC dc, int column, RECT cell, bool banded) const;

    const TListTable &table_;
    bool band_;
    TBack back_;
    HWND list_ = nullptr;
    HWND header_ = nullptr;
    int count_ = 0;
};

} // namespace vostrel::win32

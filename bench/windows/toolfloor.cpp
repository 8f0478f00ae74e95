/*
 * Copies a tool window's shape and rebuilds a copy from plain controls with no program behind
 * them. FloorShapeOf reads the title, styles and outer rectangle, plus each direct child's class,
 * styles and place. It adds text and check state for most children, and extended style and columns
 * for list views. TFloorWindow takes that shape, creates a hidden top window from a class with the
 * default procedure, and then each child in order. Chart children become the program's chart
 * control with an empty layout. The floor owns its window, font and charts, and Show displays it.
 */
#include "toolfloor.h"

#include <commctrl.h> // after windows.h

#include <array>

#include "form/kit/chartlayout.h"
#include "ui/win32/kit/u_chart.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::bench {

namespace {

constexpr const wchar_t *kFloorClass = L"TToolFloor";
constexpr const wchar_t *kChartClass = L"TVostrelChart";

std::wstring ClassOf(HWND window)
{
    std::array<wchar_t, 128> name{};
    GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    // GetClassNameW truncates to 127 characters plus NUL.
    return name.data();
}

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The buffer holds the length plus the NUL, and is then cut to the count GetWindowTextW
    // actually copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::vector<TFloorColumn> ColumnsOf(HWND list)
{
    std::vector<TFloorColumn> columns;
    const int count = Header_GetItemCount(ListView_GetHeader(list));
    for (int c = 0; c < count; ++c) {
        std::array<wchar_t, 128> text{};
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.pszText = text.data();
        column.cchTextMax = static_cast<int>(text.size());
        // A column that cannot be read is left out, so later columns move down one index in the
        // copy.
        if (ListView_GetColumn(list, c, &column))
            columns.push_back({text.data(), column.cx, column.fmt});
    }
    return columns;
}

void RegisterFloorClass()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Registers only once per process, so several floors can be built in turn.
    if (GetClassInfoExW(instance, kFloorClass, &wc))
        return;
    // Cleared again because the failed lookup may have written into wc.
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // With DefWindowProcW as its procedure, closing the floor posts no quit message.
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFloorClass;
    RegisterClassExW(&wc);
}

} // namespace

// The program's chart control with nothing to chart: its background alone.
class TFloorWindow::TCharts final : private win32::TChartControl::THost {
public:
    HWND Make(HWND parent, DWORD style)
    {
        THost &host = *this;
        // Each chart control is kept in charts_ for the floor's lifetime. Create is given the
        // copied style with WS_CHILD and WS_VISIBLE removed.
        charts_.push_back(std::make_unique<win32::TChartControl>(host, 320));
        return charts_.back()->Create(parent, 0, style & ~(WS_CHILD | WS_VISIBLE));
    }
    void SetFont(HFONT font, int dpi)
    {
        for (auto &chart : charts_)
            chart->SetFont(font, dpi);
    }

private:
    // Every query gets nothing back: an empty layout, no item at any point (-1) and no item text.
    // So the chart paints only its background.
    const form::TChartLayout &ChartLayout(int, int, const form::TTextMetrics &) override { return empty_; }
    int ChartItemAt(int, int, int, int) override { return -1; }
    std::string ChartItemText(int) override { return {}; }

    form::TChartLayout empty_;
    std::vector<std::unique_ptr<win32::TChartControl>> charts_;
};

TFloorShape FloorShapeOf(HWND window)
{
    TFloorShape shape;
    shape.title = TextOf(window);
    // Dropping WS_VISIBLE creates the floor hidden, so it appears only through Show.
    shape.style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & ~WS_VISIBLE;
    shape.exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    GetWindowRect(window, &shape.outer);
    // Walks direct children only, in Z order. Grandchildren are not copied.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        TFloorControl control;
        control.className = ClassOf(child);
        control.style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        control.exStyle = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_EXSTYLE));
        GetWindowRect(child, &control.place);
        // Treats the RECT as two POINTs and converts them from screen coordinates to the window's
        // client area, the coordinates MoveWindow uses for a child.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&control.place), 2);
        // Charts copy neither text nor check state, because their content comes from the host.
        // Only buttons record checked.
        if (control.className == WC_LISTVIEWW) {
            control.listStyle = ListView_GetExtendedListViewStyle(child);
            control.columns = ColumnsOf(child);
        } else if (control.className != kChartClass) {
            control.text = TextOf(child);
            control.checked =
                control.className == WC_BUTTONW && SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
        }
        shape.controls.push_back(std::move(control));
    }
    return shape;
}

TFloorWindow::TFloorWindow(const TFloorShape &shape) : charts_(std::make_unique<TCharts>())
{
    RegisterFloorClass();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    hwnd_ = CreateWindowExW(shape.exStyle, kFloorClass, shape.title.c_str(), shape.style, shape.outer.left,
                            shape.outer.top, shape.outer.right - shape.outer.left,
                            shape.outer.bottom - shape.outer.top, nullptr, nullptr, instance, nullptr);
    const int dpi = win32::WindowDpi(hwnd_);
    // The font is made for the floor's own dpi. Plain children get it one by one, and charts get
    // it after they are all built.
    font_ = win32::CreateWindowFont(dpi);
    for (const TFloorControl &control : shape.controls) {
        // Plain children start at zero size and are moved into place only after their font,
        // columns and check state are set.
        HWND child = control.className == kChartClass
                         ? charts_->Make(hwnd_, control.style)
                         : CreateWindowExW(control.exStyle, control.className.c_str(), control.text.c_str(),
                                           control.style, 0, 0, 0, 0, hwnd_, nullptr, instance, nullptr);
        // A child that fails to create is skipped and the rest are still built.
        if (!child)
            continue;
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        if (control.className == WC_LISTVIEWW) {
            ListView_SetExtendedListViewStyle(child, control.listStyle);
            for (std::size_t c = 0; c < control.columns.size(); ++c) {
                LVCOLUMNW column{};
                column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
                column.fmt = control.columns[c].format;
                column.cx = control.columns[c].width;
                column.pszText = const_cast<wchar_t *>(control.columns[c].text.c_str());
                ListView_InsertColumn(child, static_cast<int>(c), &column);
            }
        }
        if (control.checked)
            SendMessageW(child, BM_SETCHECK, BST_CHECKED, 0);
        // FALSE skips the repaint. The first paint comes when Show makes the window visible.
        MoveWindow(child, control.place.left, control.place.top, control.place.right - control.place.left,
                   control.place.bottom - control.place.top, FALSE);
    }
    charts_->SetFont(font_, dpi);
}

TFloorWindow::~TFloorWindow()
{
    // The window goes first, then the font its children used. charts_ is released after this body,
    // so the chart objects outlive their windows.
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (font_)
        DeleteObject(font_);
}

void TFloorWindow::Show()
{
    ShowWindow(hwnd_, SW_SHOW);
    // Brings the floor to the front, so the timed first show is not hidden behind other windows.
    SetForegroundWindow(hwnd_);
}

} // namespace vostrel::bench

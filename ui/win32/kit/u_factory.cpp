#include "u_factory.h"

#include <commctrl.h> // after windows.h, which u_factory.h brings

#include <stdexcept>
#include <string>

#include "u_chart.h"
#include "u_controls.h"
#include "u_list.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TControlKind;

namespace {

struct TNative {
    const wchar_t *windowClass = WC_EDITW;
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
};

// Typing a whole number with nothing after it: digits only.
bool WholeNumber(const form::TNumberRange &range)
{
    return range.decimals == 0 && !*range.suffix && !*range.zeroText;
}

// A whole number's arrows write it themselves within their range, which the
// renderer keeps to the field's; a number of decimals or words is stepped by
// the renderer instead (CreateArrows).
HWND CreateWholeArrows(HWND parent, HWND field, int id, const form::TNumberRange &range)
{
    HWND arrows = CreateWindowExW(
        0, UPDOWN_CLASSW, nullptr,
        WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_HOTTRACK | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 0, 0, 0, 0,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!arrows)
        ThrowNotMade(form::kArrowsPart);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(field), 0);
    SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<int>(range.minimum)),
                 static_cast<LPARAM>(range.maximum));
    SendMessageW(arrows, UDM_SETPOS32, 0, static_cast<LPARAM>(range.value));
    return arrows;
}

TNative NativeOf(const form::TControlEntry &entry)
{
    TNative native;
    switch (entry.kind) {
    case TControlKind::Label:
        // A label that scrolls is a read-only text, which also lets its
        // figures be selected and copied.
        if (entry.Has(form::kScrolls)) {
            native.style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
            break;
        }
        // "&" is no accelerator; SS_NOTIFY lets a hint see the mouse. A
        // wrapping label breaks Chinese between any two characters; one line
        // is cut with an ellipsis where the window is narrow.
        native.windowClass = WC_STATICW;
        native.style |= SS_NOPREFIX | SS_NOTIFY;
        if (entry.Has(form::kWraps))
            native.style |= SS_LEFT | SS_EDITCONTROL;
        else if (entry.Has(form::kAtTop))
            native.style |= SS_LEFT;
        else
            native.style |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_ENDELLIPSIS;
        break;
    case TControlKind::Box:
        native.style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
        native.exStyle = WS_EX_CLIENTEDGE;
        break;
    case TControlKind::Field:
    case TControlKind::Number:
        native.style |= WS_TABSTOP | ES_AUTOHSCROLL;
        if (entry.kind == TControlKind::Number && WholeNumber(entry.range))
            native.style |= ES_NUMBER;
        native.exStyle = WS_EX_CLIENTEDGE;
        break;
    case TControlKind::Check:
        native.windowClass = WC_BUTTONW;
        native.style |= WS_TABSTOP | BS_AUTOCHECKBOX;
        break;
    case TControlKind::Radio:
        native.windowClass = WC_BUTTONW;
        native.style |= BS_AUTORADIOBUTTON;
        break;
    case TControlKind::Button:
        native.windowClass = WC_BUTTONW;
        native.style |= WS_TABSTOP | (entry.Has(form::kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    default:
        break;
    }
    if (!entry.Has(form::kHidden))
        native.style |= WS_VISIBLE;
    else
        native.style &= ~static_cast<DWORD>(WS_TABSTOP); // Tab skips what is not shown
    return native;
}

// Made here as a system control, in its final style and at its place.
bool NativeKind(TControlKind kind)
{
    return kind != TControlKind::Table && kind != TControlKind::Chart && kind != TControlKind::Progress;
}

class TMaker {
public:
    explicit TMaker(const TMaking &making) : making_(making) {}

    void Make(int control)
    {
        const form::TControlEntry &entry = making_.table[static_cast<std::size_t>(control)];
        const int id = making_.firstId + control;
        const bool radio = entry.kind == TControlKind::Radio;
        // Arrow keys walk the radios standing together, Tab enters them once;
        // whatever follows them stands apart again.
        const DWORD group = radio ? (afterRadio_ ? 0 : WS_GROUP | WS_TABSTOP) : (afterRadio_ ? WS_GROUP : 0);
        afterRadio_ = radio;
        HWND hwnd = nullptr;
        HWND arrows = nullptr;
        switch (entry.kind) {
        case TControlKind::Table: {
            const TOwnControls::TTable table = Own().Table(control);
            hwnd = table.list.Create(making_.parent, id, WS_GROUP | (table.oneRow ? LVS_SINGLESEL : 0));
            making_.controls.Add(control, hwnd, entry.kind);
            making_.controls.SetList(control, table.list);
            break;
        }
        case TControlKind::Chart:
            hwnd = Own().Chart(control).Create(making_.parent, id, WS_GROUP);
            if (!hwnd)
                ThrowNotMade(making_.part);
            making_.controls.Add(control, hwnd, entry.kind);
            break;
        case TControlKind::Progress:
            hwnd = CreateProgressBar(making_.parent, id);
            making_.controls.Add(control, hwnd, entry.kind);
            break;
        case TControlKind::Label:
        case TControlKind::Box:
        case TControlKind::Field:
        case TControlKind::Number:
        case TControlKind::Check:
        case TControlKind::Radio:
        case TControlKind::Button: {
            TNative native = NativeOf(entry);
            native.style |= group;
            const std::wstring text = Widen(entry.text);
            // A field's table text is its placeholder, shown while it is empty.
            const bool field = entry.kind == TControlKind::Field;
            const form::TRect place = PlaceOf(control);
            hwnd = CreateWindowExW(native.exStyle, native.windowClass, field ? L"" : text.c_str(),
                                   native.style, place.left, place.top, place.width, place.height,
                                   making_.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
            if (!hwnd)
                ThrowNotMade(making_.part);
            if (field || entry.kind == TControlKind::Box)
                SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0); // no field limits its length
            if (field && !text.empty())
                SendMessageW(hwnd, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
            if (entry.kind == TControlKind::Number)
                arrows = WholeNumber(entry.range)
                             ? CreateWholeArrows(making_.parent, hwnd, making_.firstArrowsId + control,
                                                 entry.range)
                             : CreateArrows(making_.parent, hwnd, making_.firstArrowsId + control);
            making_.controls.Add(control, hwnd, entry.kind, entry.range, arrows);
            if (arrows)
                making_.controls.SetNumber(control, entry.range.value);
            break;
        }
        }
        if (!hwnd) // a kind this maker does not know
            ThrowLayoutFault(making_.part);
        if (making_.font)
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(making_.font), FALSE);
        // What was made at no place takes its own: tables, charts, progress
        // bars, and a number field's arrows beside it.
        const bool placed = NativeKind(entry.kind) && !arrows;
        if (!placed && !making_.places.empty())
            PlaceField(hwnd, arrows, making_.places[static_cast<std::size_t>(control)], making_.dpi);
        if (making_.own)
            making_.own->Made(control, hwnd);
    }

private:
    TOwnControls &Own() const
    {
        if (!making_.own)
            ThrowLayoutFault(making_.part);
        return *making_.own;
    }
    form::TRect PlaceOf(int control) const
    {
        return making_.places.empty() ? form::TRect{} : making_.places[static_cast<std::size_t>(control)];
    }

    const TMaking &making_;
    bool afterRadio_ = false;
};

} // namespace

TOwnControls::TTable TOwnControls::Table(int)
{
    throw std::logic_error("a table with no list");
}

TChartControl &TOwnControls::Chart(int)
{
    throw std::logic_error("a chart with no painter");
}

void MakeControls(const TMaking &making)
{
    TMaker maker(making);
    std::vector<bool> made(making.table.size());
    // Tab walks the children in the order they were made.
    for (int control : making.order) {
        maker.Make(control);
        made[static_cast<std::size_t>(control)] = true;
    }
    for (std::size_t i = 0; i < making.table.size(); ++i)
        if (!made[i])
            maker.Make(static_cast<int>(i));
}

void PlaceControls(const TWinControls &controls, std::span<const form::TRect> places, int dpi)
{
    std::vector<HWND> lines;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int control = static_cast<int>(i);
        PlaceField(controls.Handle(control), controls.Arrows(control), places[i], dpi);
        if (controls.Lines(control))
            lines.push_back(controls.Handle(control));
    }
    for (HWND edit : lines)
        RefitLines(edit);
}

} // namespace vostrel::win32

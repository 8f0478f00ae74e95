// What every window's table says of a control, in one shape for every
// window and dialog, so that one maker per toolkit builds any window from
// its table and its places: the control's id and name, its kind, its text,
// a number field's range, how it looks beyond its kind, and what its event
// runs in the window's form.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "formkit.h"

namespace vostrel::form {

enum class TControlKind {
    Label,  // one line cut off at its right edge, unless it wraps
    Box,    // a multi-line text with a vertical scroll bar, wrapping, editable
    Field,  // a single-line field; its table text is its placeholder
    Number, // a number field with up-down arrows, within its range
    Check,  // a check box with its text
    Radio,  // one choice of a group: the radios standing together in a table
    Button,
    Chart,    // painted by the window from its form's figures
    Table,    // a virtual list over a form's table
    Progress, // shown only while a reading lasts
};

// How a control looks beyond its kind; any of them together.
inline constexpr unsigned kWraps = 1u << 0;          // a label takes more lines rather than losing its end
inline constexpr unsigned kAtTop = 1u << 1;          // a label's text at its top, not its middle
inline constexpr unsigned kScrolls = 1u << 2;        // a label scrolled when the window is too small for it
inline constexpr unsigned kElided = 1u << 3;         // a label's middle gives way, its whole text in its hint
inline constexpr unsigned kHidden = 1u << 4;         // not shown at first
inline constexpr unsigned kDefault = 1u << 5;        // the button Enter in a field presses
inline constexpr unsigned kStretch = 1u << 6;        // a table's last column takes what room is left
inline constexpr unsigned kEmptiedByClick = 1u << 7; // a field a mouse click empties (Tab does not)

// A control's id as its window's table counts it: any window's own enum.
class TControlId {
public:
    template <class TId>
    requires std::is_enum_v<TId>
    constexpr TControlId(TId id) : value_(static_cast<int>(id)) {}
    constexpr explicit TControlId(int id) : value_(id) {}
    constexpr operator int() const { return value_; }
    template <class TId>
    requires std::is_enum_v<TId>
    constexpr explicit operator TId() const { return static_cast<TId>(value_); }
    friend constexpr bool operator==(TControlId, TControlId) = default;

private:
    int value_;
};

template <auto handler> struct THandlerOf;
template <class TForm, void (TForm::*handler)()> struct THandlerOf<handler> {
    static void Run(void *form) { (static_cast<TForm *>(form)->*handler)(); }
};
// A form's handler as a table names it: On<&Tfrmledger::btnscoreClick>.
template <auto handler> inline constexpr THandler On = &THandlerOf<handler>::Run;

struct TControlEntry {
    TControlId id{0};
    const char *name = ""; // the control's own name, as the tests find it
    TControlKind kind = TControlKind::Label;
    const char *text = "";      // label, button, check box or radio text, a field's placeholder; UTF-8
    THandler handler = nullptr; // run by the form's ControlEvent; Enter in a field is the toolkit's
    unsigned flags = 0;
    TNumberRange range{};

    constexpr bool Has(unsigned flag) const { return (flags & flag) != 0; }
};

// A window's table from its describing function, in the order of its enum:
// a control the function leaves out does not compile.
template <class TId, std::size_t count>
constexpr std::array<TControlEntry, count> TableOf(TControlEntry (*describe)(TId))
{
    std::array<TControlEntry, count> table{};
    for (std::size_t i = 0; i < count; ++i) {
        table[i] = describe(static_cast<TId>(i));
        if (static_cast<std::size_t>(static_cast<int>(table[i].id)) != i)
            throw "a table entry under another control's id"; // not a constant: fails the build
    }
    return table;
}

} // namespace vostrel::form

// What the main window is, whatever draws it: its controls, where they sit,
// what they show at first and the order Tab walks them in. Both front ends
// (ui/qt and ui/win32) build their window from this one description.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "form/kit/controls.h"
#include "form/kit/formkit.h"
#include "windowtable.h"

namespace vostrel::form {

// Every control of the window. The layout table below is built by a switch
// over this enum, so a control left out of it does not compile.
enum class TControl {
    lbljushu,
    memcode,
    Label5,
    edtreima,
    Label1,
    edtdanma,
    lblkj,
    Label2,
    edtcode,
    edtdj,
    btnfilt,
    btnsave,
    btncopy,
    btnclose,
    edtcopy,
    // The ways into the other windows, one a row of kWindows in its order,
    // in the column of kWindowButtonSlots.
    btnconditions,
    btnbacktest,
    btnrecord,
    btnledger,
    btndraws,
    btntrend,
    // 更多…: the windows the slots have no room for, in a menu. Shown only
    // when there are such windows.
    btnmore,
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(TControl::btnmore) + 1;
inline constexpr TControl kFirstWindowButton = TControl::btnconditions;
static_assert(static_cast<std::size_t>(kFirstWindowButton) + kWindowCount ==
                  static_cast<std::size_t>(TControl::btnmore),
              "one button control a row of kWindows, between kFirstWindowButton and btnmore");

constexpr TControl ButtonOf(TWindow window)
{
    return static_cast<TControl>(static_cast<std::size_t>(kFirstWindowButton) +
                                 static_cast<std::size_t>(window));
}
// The window a button opens, if it is one of the windows' buttons.
constexpr std::optional<TWindow> WindowOf(TControl control)
{
    const auto at = static_cast<std::size_t>(control) - static_cast<std::size_t>(kFirstWindowButton);
    return control >= kFirstWindowButton && at < kWindowCount ? std::optional(static_cast<TWindow>(at))
                                                              : std::nullopt;
}

// A control of the table below and where it stands, in client pixels at
// 96 DPI: the window does not resize, so its table gives the places.
struct TPlacedControl {
    TControlEntry entry;
    TRect place;
};

constexpr TPlacedControl Placed(TControl c, const char *name, TControlKind kind, int left, int top, int width,
                                int height, const char *text, unsigned flags = 0)
{
    return {{c, name, kind, text, nullptr, flags}, {left, top, width, height}};
}

// The window's outer size, frame included, at 96 DPI; it is centred on the
// work area when shown, and nothing moves when it is resized.
inline constexpr int kOuterWidth = 507;
inline constexpr int kOuterHeight = 403;
inline constexpr const char *kTitle = "Vostrel";
// "MS Sans Serif" at 11 pixels, 8 points at 96 DPI.
inline constexpr const char *kFontFace = "MS Sans Serif";
inline constexpr int kFontPixels = 11;

// The column of buttons into the other windows, in the top right corner the
// first controls left empty: right of the results box, above the kill-pair
// field, its edges on those of the draw field and the kill-pair field. It has
// room for kWindowButtonSlots buttons; once the windows outnumber them, the
// last slot holds 更多…, whose menu lists the windows left over.
inline constexpr int kWindowButtonSlots = 6;
inline constexpr int kWindowButtonLeft = 296;
inline constexpr int kWindowButtonTop = 8;
inline constexpr int kWindowButtonWidth = 137;
inline constexpr int kWindowButtonHeight = 23;
inline constexpr int kWindowButtonPitch = 27;

constexpr TPlacedControl WindowButton(TControl c, const char *name, int slot, const char *text)
{
    return Placed(c, name, TControlKind::Button, kWindowButtonLeft,
                  kWindowButtonTop + slot * kWindowButtonPitch, kWindowButtonWidth, kWindowButtonHeight,
                  text);
}

// The slot of row's button in a table of rows windows; none for a window
// reached from 更多.
constexpr std::optional<int> ButtonSlot(std::size_t row, std::size_t rows)
{
    constexpr auto slotCount = static_cast<std::size_t>(kWindowButtonSlots);
    const std::size_t buttons = rows <= slotCount ? rows : slotCount - 1;
    return row < buttons ? std::optional(static_cast<int>(row)) : std::nullopt;
}
constexpr bool NeedsMore(std::size_t rows)
{
    return rows > static_cast<std::size_t>(kWindowButtonSlots);
}
inline constexpr const char *kMoreText = "更多(&M)…";
static_assert(AccessKey(kMoreText) == kMoreKey);

constexpr TPlacedControl Describe(TControl c)
{
    using enum TControl;
    using enum TControlKind;
    // A window reached from 更多 keeps its button, hidden, as the hidden
    // field may lie under anything.
    if (const std::optional<TWindow> window = WindowOf(c)) {
        const auto row = static_cast<std::size_t>(*window);
        const std::optional<int> slot = ButtonSlot(row, kWindowCount);
        TPlacedControl placed =
            WindowButton(c, kWindowButtonNames[row].c_str(), slot.value_or(kWindowButtonSlots - 1),
                         kWindowEntryTexts[row].c_str());
        if (!slot)
            placed.entry.flags |= kHidden;
        return placed;
    }
    // clang-format off
    switch (c) {
    //                              name        kind    left top  width height text
    case lbljushu: return Placed(c, "lbljushu", Label,  16,  8,   137,  13,    "缩水结果：", kAtTop);
    case memcode:  return Placed(c, "memcode",  Box,    16,  24,  249,  337,   "");
    case Label5:   return Placed(c, "Label5",   Label,  312, 180, 41,   13,    "杀二码：", kAtTop);
    case edtreima: return Placed(c, "edtreima", Field,  360, 176, 73,   21,    "", kEmptiedByClick);
    case Label1:   return Placed(c, "Label1",   Label,  320, 208, 33,   13,    "胆码", kAtTop);
    case edtdanma: return Placed(c, "edtdanma", Field,  360, 204, 73,   21,    "", kEmptiedByClick);
    case lblkj:    return Placed(c, "lblkj",    Label,  296, 248, 73,   13,    "上期开奖：", kAtTop);
    case Label2:   return Placed(c, "Label2",   Label,  400, 248, 33,   13,    "对奖", kAtTop);
    case edtcode:  return Placed(c, "edtcode",  Field,  296, 264, 73,   21,    "", kEmptiedByClick);
    case edtdj:    return Placed(c, "edtdj",    Field,  392, 264, 73,   21,    "");
    case btnfilt:  return Placed(c, "btnfilt",  Button, 296, 296, 75,   25,    "过滤", kDefault);
    case btnsave:  return Placed(c, "btnsave",  Button, 392, 296, 75,   25,    "保存");
    case btncopy:  return Placed(c, "btncopy",  Button, 296, 336, 75,   25,    "复制");
    case btnclose: return Placed(c, "btnclose", Button, 392, 336, 73,   25,    "退出");
    // Hidden: the clipboard is written directly instead.
    case edtcopy:  return Placed(c, "edtcopy",  Field,  394, 24,  73,   21,    "", kHidden);
    case btnmore:  return Placed(c, "btnmore",  Button, kWindowButtonLeft,
                                 kWindowButtonTop + (kWindowButtonSlots - 1) * kWindowButtonPitch,
                                 kWindowButtonWidth, kWindowButtonHeight, kMoreText,
                                 NeedsMore(kWindowCount) ? 0u : kHidden);
    default: // the windows' buttons, above
        break;
    }
    // clang-format on
    throw "a control without a place in the layout"; // not a constant: fails the build
}

inline constexpr std::array<TControlEntry, kControlCount> kLayout =
    TableOf<TControl, kControlCount>(+[](TControl c) { return Describe(c).entry; });

// Where every control stands at this DPI.
constexpr std::array<TRect, kControlCount> MainLayout(int dpi)
{
    std::array<TRect, kControlCount> at{};
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const TRect place = Describe(static_cast<TControl>(i)).place;
        at[i] = {Scale(place.left, dpi), Scale(place.top, dpi), Scale(place.width, dpi),
                 Scale(place.height, dpi)};
    }
    return at;
}

constexpr const TControlEntry &Entry(TControl c)
{
    return kLayout[static_cast<std::size_t>(c)];
}

// The order Tab walks the controls in; the first one has the focus at start.
// The ways into the other windows come after the window's own controls, the
// shown ones only.
inline constexpr std::array<TControl, 9> kOwnTabOrder = {
    TControl::edtcode, TControl::memcode,  TControl::btnfilt,  TControl::btncopy, TControl::btnclose,
    TControl::edtdj,   TControl::edtdanma, TControl::edtreima, TControl::btnsave,
};
inline constexpr std::size_t kShownWindowButtons =
    NeedsMore(kWindowCount) ? static_cast<std::size_t>(kWindowButtonSlots) : kWindowCount; // 更多 among them
inline constexpr std::array<TControl, kOwnTabOrder.size() + kShownWindowButtons> kTabOrder = [] {
    std::array<TControl, kOwnTabOrder.size() + kShownWindowButtons> order{};
    std::size_t at = 0;
    for (TControl c : kOwnTabOrder)
        order[at++] = c;
    for (std::size_t row = 0; row < kWindowCount; ++row)
        if (ButtonSlot(row, kWindowCount))
            order[at++] = ButtonOf(static_cast<TWindow>(row));
    if (NeedsMore(kWindowCount))
        order[at++] = TControl::btnmore;
    return order;
}();

// Enter in any single-line field presses this button.
inline constexpr TControl kDefaultButton = TControl::btnfilt;

// The fields a mouse click empties (moving in with Tab does not).
constexpr bool EmptiedByClick(TControl c)
{
    return Entry(c).Has(kEmptiedByClick);
}

// The one button of a message box.
inline constexpr const char *kOkButtonText = "确定";

// The Save command's dialog: text files, the extension added when none is typed.
inline constexpr TFileFilter kSaveFilter = {"文本文件", "*.txt"};
inline constexpr const char *kSaveExtension = "txt";

} // namespace vostrel::form

// The windows the main window opens, one row each: their names, keys and
// hints, and how each is made. Both front ends loop over this table for the
// buttons, the results box's menu, the Ctrl keys, opening and closing, so a
// new window is a new row (and the window's own files); the checks at the
// end make a row left half-done fail the build.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vostrel::form {

class Tfrmmain;

enum class TWindow {
    Conditions,
    Backtest,
    Record,
    Ledger,
    Draws,
    Trend,
};
inline constexpr std::size_t kWindowCount = static_cast<std::size_t>(TWindow::Trend) + 1;

// The results box's right-click menu: the box's own edit entries (where a
// toolkit does not draw them itself), a separator, then the ways into the
// windows and the latest-draw filter. The back-test stays the last entry.
enum class TBoxCommand {
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Conditions,
    Record,
    Ledger,
    Draws,
    LatestDraw,
    Trend,
    Backtest,
};
inline constexpr std::size_t kBoxCommandCount = static_cast<std::size_t>(TBoxCommand::Backtest) + 1;

// A window the form opens itself, a modal dialog whose content it prepares;
// the front end only runs the dialog (TView::AskRecord).
using TFormOpener = void (*)(Tfrmmain &form);
void OpenRecordDialog(Tfrmmain &form);

struct TWindowRow {
    TWindow window;
    TBoxCommand command; // its entry in the results box's menu
    // Names its button btn<id>, its menu entry act<id> and its window frm<id>.
    const char *id;
    // UTF-8. Its button and menu entry read name(&key)…, its window's title
    // begins with it, and both READMEs list it.
    const char *name;
    char key;            // the access key, the same on its button and its menu entry
    char ctrl;           // Ctrl with this letter opens it from anywhere in the main window
    const char *purpose; // UTF-8: its button's hint, before the Ctrl key
    // How it opens: nullptr, the front end's factory makes it on first use,
    // keeps it and brings it forward; else the form runs it.
    TFormOpener byForm = nullptr;
};

// The buttons take this order, the first rows first when there are more
// rows than button slots. An access key is one press in an open menu, so it
// can be the Ctrl letter only where the box's menu leaves it free: 剪切(&T),
// Qt's 重做(&R) and 删除(&D) hold those of the conditions, record and draws
// windows, which take O, E and K on their buttons and menu entries alike.
inline constexpr std::array<TWindowRow, kWindowCount> kWindows = {{
    {TWindow::Conditions, TBoxCommand::Conditions, "conditions", "条件", 'O', 'T', "选择条件、容错和组选"},
    {TWindow::Backtest, TBoxCommand::Backtest, "backtest", "历史回测", 'B', 'B', "用历史开奖检验规则和条件"},
    {TWindow::Record, TBoxCommand::Record, "record", "记入投注记录", 'E', 'R', "把结果框里的号码记入投注记录",
     &OpenRecordDialog},
    {TWindow::Ledger, TBoxCommand::Ledger, "ledger", "投注记录", 'L', 'L', "查看投注记录，对奖"},
    {TWindow::Draws, TBoxCommand::Draws, "draws", "开奖数据", 'K', 'D', "查看、添加和导入开奖号码"},
    {TWindow::Trend, TBoxCommand::Trend, "trend", "走势与遗漏", 'G', 'G', "看开奖号码的走势图和遗漏"},
}};

constexpr const TWindowRow &Row(TWindow window)
{
    return kWindows[static_cast<std::size_t>(window)];
}

// The window a menu command opens, if it opens one.
constexpr std::optional<TWindow> WindowOf(TBoxCommand command)
{
    for (const TWindowRow &row : kWindows)
        if (row.command == command)
            return row.window;
    return std::nullopt;
}

// Texts made from the rows at compile time, kept for the program's life so
// that the layout and menu tables can point into them.
struct TRowText {
    std::array<char, 48> chars{};
    constexpr const char *c_str() const { return chars.data(); }
};

constexpr TRowText JoinText(std::initializer_list<std::string_view> parts)
{
    TRowText text;
    std::size_t at = 0;
    for (std::string_view part : parts)
        for (char c : part) {
            if (at + 1 >= text.chars.size())
                throw "a window's text longer than TRowText holds"; // not a constant: fails the build
            text.chars[at++] = c;
        }
    return text;
}

template <class Make> constexpr std::array<TRowText, kWindowCount> EachRow(Make make)
{
    std::array<TRowText, kWindowCount> texts{};
    for (std::size_t i = 0; i < kWindowCount; ++i)
        texts[i] = make(kWindows[i]);
    return texts;
}

// "条件(&O)…": the button's text and the menu entry's, one for both.
inline constexpr auto kWindowEntryTexts = EachRow([](const TWindowRow &row) {
    const char key[] = {row.key, 0};
    return JoinText({row.name, "(&", key, ")…"});
});
// "Ctrl+T".
inline constexpr auto kWindowShortcuts = EachRow([](const TWindowRow &row) {
    const char ctrl[] = {row.ctrl, 0};
    return JoinText({"Ctrl+", ctrl});
});
inline constexpr auto kWindowButtonNames = EachRow([](const TWindowRow &row) {
    return JoinText({"btn", row.id});
});

constexpr const char *EntryText(TWindow window)
{
    return kWindowEntryTexts[static_cast<std::size_t>(window)].c_str();
}
constexpr const char *Shortcut(TWindow window)
{
    return kWindowShortcuts[static_cast<std::size_t>(window)].c_str();
}

struct TMenuEntry {
    TBoxCommand command;
    const char *text;     // UTF-8, with & before the access key
    const char *shortcut; // UTF-8, shown at the right
};

// The entries that open no window. No access key is shared in an open
// menu, with the windows' entries nor with those Qt draws itself (its
// 重做(&R) among them).
constexpr TMenuEntry OwnBoxEntry(TBoxCommand command)
{
    switch (command) {
    case TBoxCommand::Undo:
        return {command, "撤销(&U)", "Ctrl+Z"};
    case TBoxCommand::Cut:
        return {command, "剪切(&T)", "Ctrl+X"};
    case TBoxCommand::Copy:
        return {command, "复制(&C)", "Ctrl+C"};
    case TBoxCommand::Paste:
        return {command, "粘贴(&P)", "Ctrl+V"};
    case TBoxCommand::Delete:
        return {command, "删除(&D)", "Del"};
    case TBoxCommand::SelectAll:
        return {command, "全选(&A)", "Ctrl+A"};
    case TBoxCommand::LatestDraw:
        return {command, "用最新开奖过滤(&N)", ""};
    default:
        break;
    }
    throw "a menu command without its entry"; // not a constant: fails the build
}

// The menu in the order of TBoxCommand, an entry's index its command's.
inline constexpr std::array<TMenuEntry, kBoxCommandCount> kBoxMenu = [] {
    std::array<TMenuEntry, kBoxCommandCount> menu{};
    for (std::size_t i = 0; i < kBoxCommandCount; ++i) {
        const auto command = static_cast<TBoxCommand>(i);
        const std::optional<TWindow> window = WindowOf(command);
        menu[i] = window ? TMenuEntry{command, EntryText(*window), Shortcut(*window)} : OwnBoxEntry(command);
    }
    return menu;
}();

constexpr const TMenuEntry &MenuEntry(TBoxCommand command)
{
    return kBoxMenu[static_cast<std::size_t>(command)];
}

// The 更多 button's access key: it stands among the windows' buttons once
// they outnumber the slots.
inline constexpr char kMoreKey = 'M';

// The letter after "&", or 0 for none.
constexpr char AccessKey(std::string_view text)
{
    const std::size_t at = text.find('&');
    return at == std::string_view::npos || at + 1 >= text.size() ? 0 : text[at + 1];
}

constexpr bool RowsInTheirEnumsOrder()
{
    for (std::size_t i = 0; i < kWindowCount; ++i)
        if (kWindows[i].window != static_cast<TWindow>(i))
            return false;
    return true;
}

constexpr bool EveryCommandOneWindowAtMost()
{
    for (std::size_t i = 0; i < kWindowCount; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (kWindows[i].command == kWindows[j].command)
                return false;
    return true;
}

// A key of the menu, Qt's 重做(&R) included, or a window button's.
constexpr bool KeysApart()
{
    std::array<bool, 26> taken{};
    const auto take = [&](char key) {
        if (key < 'A' || key > 'Z' || taken[key - 'A'])
            return false;
        return taken[key - 'A'] = true;
    };
    bool apart = take('R') && take(kMoreKey);
    for (const TMenuEntry &entry : kBoxMenu)
        apart = apart && take(AccessKey(entry.text));
    return apart;
}

// The edit keys of a text box (undo, redo, cut, copy, paste, select all) stay
// the box's.
constexpr bool CtrlLettersApart()
{
    std::array<bool, 26> taken{};
    for (char edit : {'Z', 'Y', 'X', 'C', 'V', 'A'})
        taken[edit - 'A'] = true;
    for (const TWindowRow &row : kWindows) {
        if (row.ctrl < 'A' || row.ctrl > 'Z' || taken[row.ctrl - 'A'])
            return false;
        taken[row.ctrl - 'A'] = true;
    }
    return true;
}

static_assert(RowsInTheirEnumsOrder(), "kWindows lists TWindow's windows in their order, one row each");
static_assert(EveryCommandOneWindowAtMost(), "two windows on one menu command");
static_assert(KeysApart(), "an access key shared in the menu, or not a capital letter");
static_assert(CtrlLettersApart(), "a Ctrl letter shared, or one of the box's edit keys");

} // namespace vostrel::form

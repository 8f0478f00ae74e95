// The window table: where the buttons into the windows stand for any number
// of rows, the keys of a row on its button and its menu entry, and the
// players' documents naming every window.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "form/main/u_main.h"
#include "layout_check.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TControl;

namespace {

// The smallest client area the window gets: its outer size less the largest
// frame of the systems it runs on.
constexpr int kClientWidth = form::kOuterWidth - 16;
constexpr int kClientHeight = form::kOuterHeight - 42;

// The controls that are not ways into a window and are seen.
std::vector<const form::TControlEntry *> OwnShownControls()
{
    std::vector<const form::TControlEntry *> own;
    for (const form::TControlEntry &entry : form::kLayout) {
        const auto control = static_cast<TControl>(entry.id);
        if (!entry.Has(form::kHidden) && !form::WindowOf(control) && control != TControl::btnmore)
            own.push_back(&entry);
    }
    return own;
}

form::TRect PlaceOf(const form::TControlEntry &entry)
{
    return form::MainLayout(96)[static_cast<std::size_t>(entry.id)];
}

constexpr std::size_t kOwnShown = form::kControlCount - form::kWindowCount - 2; // less edtcopy and 更多
constexpr std::size_t kPlaces = kOwnShown + form::kWindowButtonSlots;

// Any number of windows, more than the slots hold among them: every window
// is reached by a button or through 更多, and the column with every slot in
// use stands apart from the window's own controls, Label5 among them.
TEST(WindowTable, ButtonsAndMoreFitTheSlotsForAnyNumberOfWindows)
{
    ASSERT_EQ(OwnShownControls().size(), kOwnShown);
    for (std::size_t rows = 1; rows <= 12; ++rows) {
        SCOPED_TRACE(testing::Message() << rows << " windows");
        std::array<form::TRect, kPlaces> places{};
        std::vector<std::string> names;
        for (const form::TControlEntry *entry : OwnShownControls()) {
            places[names.size()] = PlaceOf(*entry);
            names.emplace_back(entry->name);
        }
        std::set<int> slotsTaken;
        std::size_t behindMore = 0;
        for (std::size_t row = 0; row < rows; ++row)
            if (const std::optional<int> slot = form::ButtonSlot(row, rows)) {
                EXPECT_TRUE(slotsTaken.insert(*slot).second) << "row " << row;
                EXPECT_LT(row, rows > form::kWindowButtonSlots ? form::kWindowButtonSlots - 1 : rows);
            } else {
                ++behindMore;
            }
        EXPECT_EQ(form::NeedsMore(rows), behindMore > 0);
        EXPECT_EQ(slotsTaken.size() + behindMore, rows);
        if (form::NeedsMore(rows)) {
            EXPECT_EQ(behindMore, rows - (form::kWindowButtonSlots - 1));
            EXPECT_TRUE(slotsTaken.insert(form::kWindowButtonSlots - 1).second) << "更多 shares its slot";
        }
        // Every slot, taken or free, must have room.
        for (int slot = 0; slot < form::kWindowButtonSlots; ++slot) {
            places[names.size()] = form::WindowButton(TControl::btnmore, "", slot, "").place;
            names.push_back((slotsTaken.contains(slot) ? "slot " : "free slot ") + std::to_string(slot));
        }
        ExpectInsideAndApart(places, kClientWidth, kClientHeight, [&](std::size_t i) { return names[i]; });
    }
}

// The program's own table laid out as ButtonSlot says, tabbed in its order.
TEST(WindowTable, TheLayoutPlacesEachRowsButtonInItsSlot)
{
    std::vector<TControl> tabbed;
    for (std::size_t row = 0; row < form::kWindowCount; ++row) {
        const auto window = static_cast<form::TWindow>(row);
        const form::TControlEntry &button = form::Entry(form::ButtonOf(window));
        SCOPED_TRACE(button.name);
        EXPECT_EQ(std::string(button.name), std::string("btn") + form::Row(window).id);
        const auto control = static_cast<TControl>(button.id);
        EXPECT_EQ(form::WindowOf(control), window);
        const std::optional<int> slot = form::ButtonSlot(row, form::kWindowCount);
        EXPECT_EQ(!button.Has(form::kHidden), slot.has_value());
        if (slot) {
            EXPECT_EQ(PlaceOf(button).top, form::WindowButton(control, "", *slot, "").place.top);
            tabbed.push_back(control);
        }
    }
    EXPECT_EQ(!form::Entry(TControl::btnmore).Has(form::kHidden), form::NeedsMore(form::kWindowCount));
    if (form::NeedsMore(form::kWindowCount))
        tabbed.push_back(TControl::btnmore);
    EXPECT_EQ(std::vector<TControl>(form::kTabOrder.end() - static_cast<std::ptrdiff_t>(tabbed.size()),
                                    form::kTabOrder.end()),
              tabbed);
}

// One letter a window, shown on its button and its menu entry alike, and
// the hint naming the Ctrl key the menu shows.
TEST(WindowTable, ARowsButtonAndMenuEntryShareTheirTextKeyAndShortcut)
{
    for (const form::TWindowRow &row : form::kWindows) {
        SCOPED_TRACE(row.id);
        const char *button = form::Entry(form::ButtonOf(row.window)).text;
        const form::TMenuEntry &entry = form::MenuEntry(row.command);
        EXPECT_EQ(form::WindowOf(row.command), row.window);
        EXPECT_STREQ(button, entry.text);
        EXPECT_EQ(std::string(button), std::string(row.name) + "(&" + row.key + ")…");
        EXPECT_EQ(std::string(entry.shortcut), std::string("Ctrl+") + row.ctrl);
        EXPECT_EQ(form::WindowButtonHint(row), std::string(row.purpose) + "（Ctrl+" + row.ctrl + "）");
    }
    // The box's own entries keep theirs.
    EXPECT_STREQ(form::MenuEntry(form::TBoxCommand::Cut).text, "剪切(&T)");
    EXPECT_STREQ(form::MenuEntry(form::TBoxCommand::LatestDraw).text, "用最新开奖过滤(&N)");
}

std::string ReadSource(const std::string &name)
{
    std::ifstream in(std::string(VOSTREL_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A name found only inside another window's (投注记录 in 记入投注记录) does
// not count.
bool NamesOnItsOwn(std::string text, const form::TWindowRow &row)
{
    const std::string name = row.name;
    for (const form::TWindowRow &other : form::kWindows) {
        const std::string longer = other.name;
        if (longer == name || longer.find(name) == std::string::npos)
            continue;
        for (std::size_t at = text.find(longer); at != std::string::npos; at = text.find(longer, at))
            text.erase(at, longer.size());
    }
    return text.find(name) != std::string::npos;
}

TEST(WindowTable, BothReadmesNameEveryWindow)
{
    for (const char *readme : {"README.md", "README.zh-CN.md"}) {
        SCOPED_TRACE(readme);
        const std::string text = ReadSource(readme);
        ASSERT_FALSE(text.empty()) << "not read";
        for (const form::TWindowRow &row : form::kWindows)
            EXPECT_TRUE(NamesOnItsOwn(text, row)) << row.name << " missing";
    }
}

} // namespace

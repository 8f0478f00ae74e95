// The main window beyond its hints: the count caption with the conditions
// window's choices, where the ways into the other windows stand, and the
// access keys of the buttons and of the results box's menu.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fakes.h"
#include "layout_check.h"
#include "texts.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TControl;

namespace {

// Every condition on, each keeping every candidate, and the largest
// tolerance: every number passes, the largest counts there are.
constexpr const char *kEverythingOn = "sum=0-27\nspan=0-9\nodd=0-3\nbig=0-3\nprime=0-3\n"
                                      "hundreds=0-9\ntens=0-9\nones=0-9\nform=组六,组三,豹子\ntolerance=13\n";

struct TCaptionCase {
    const char *name;
    std::string file;
    const char *caption; // UTF-8; "#" stands for the count the box lists
};

void PrintTo(const TCaptionCase &c, std::ostream *out)
{
    *out << c.name;
}

class CountCaption : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(CountCaption, NamesWhatIsOnAndCountsGroupsAsGroups)
{
    TFakeMainView view;
    form::Tfrmmain frm{view, view, view.session};
    view.form = &frm;
    frm.FormCreate();
    const form::TPlayFileParse parse = form::ParsePlayFile(GetParam().file);
    ASSERT_TRUE(parse.choice) << AnsiToUtf8(parse.error);
    view.session.Play().Set(*parse.choice);
    view.Type(TControl::edtcode, "123");
    view.Type(TControl::edtreima, "12");
    view.Type(TControl::edtdanma, "5");
    frm.Guarded(&form::Tfrmmain::btnfiltClick);

    std::string expected = GetParam().caption;
    if (const std::size_t at = expected.find('#'); at != std::string::npos)
        expected.replace(at, 1, std::to_string(view.Text(TControl::memcode).size() / 4)); // "015 " a number
    EXPECT_EQ(AnsiToUtf8(view.Text(TControl::lbljushu)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CountCaption,
    ::testing::Values(TCaptionCase{"nothing_on", "", "缩水结果：183注"},
                      TCaptionCase{"a_condition", "sum=10-17\n", "条件：#注"},
                      TCaptionCase{"a_condition_keeping_nothing", "sum=\n", "条件：0注"},
                      TCaptionCase{"tolerance_alone", "tolerance=4\n", "容错：1000注"},
                      TCaptionCase{"group_alone", "group=1\n", "组选：#组"},
                      TCaptionCase{"condition_and_group", "sum=10-17\ngroup=1\n", "条件·组选：#组"},
                      TCaptionCase{"everything_straight", kEverythingOn, "条件·容错：1000注"},
                      TCaptionCase{"everything_group", std::string(kEverythingOn) + "group=1\n",
                                   "条件·容错·组选：210组"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordDialog, CountsGroupsAsGroups)
{
    TLedgerEntry entry;
    entry.numbers = {15, 16, 17};
    EXPECT_EQ(AnsiToUtf8(form::RecordWhatText(entry)).rfind("直选 3 注，", 0), 0u);
    entry.group = true;
    EXPECT_EQ(AnsiToUtf8(form::RecordWhatText(entry)).rfind("组选 3 组，", 0), 0u);
}

// The smallest client area the window gets: its outer size less the largest
// frame of the systems it runs on.
constexpr int kClientWidth = form::kOuterWidth - 16;
constexpr int kClientHeight = form::kOuterHeight - 42;

TEST(MainLayout, ControlsAndEverySlotOfTheWindowColumnStandApart)
{
    std::vector<form::TRect> places;
    std::vector<std::string> names;
    std::set<int> slotsTaken;
    const std::array<form::TRect, form::kControlCount> layout = form::MainLayout(96);
    for (std::size_t i = 0; i < form::kControlCount; ++i) {
        const form::TControlEntry &entry = form::kLayout[i];
        const form::TRect &place = layout[i];
        if (entry.Has(form::kHidden)) // the hidden field may lie under anything
            continue;
        places.push_back(place);
        names.emplace_back(entry.name);
        if (form::WindowCommand(static_cast<TControl>(entry.id))) {
            EXPECT_EQ(place.left, form::kWindowButtonLeft) << entry.name;
            slotsTaken.insert((place.top - form::kWindowButtonTop) / form::kWindowButtonPitch);
        }
    }
    // The slots still free must have room too.
    for (int slot = 0; slot < form::kWindowButtonSlots; ++slot)
        if (!slotsTaken.contains(slot)) {
            places.push_back(form::WindowButton(TControl::btnledger, "free slot", slot, "").place);
            names.push_back("free slot " + std::to_string(slot));
        }
    EXPECT_EQ(slotsTaken.size(), form::kWindowButtons.size());
    ASSERT_EQ(places.size(),
              form::kControlCount - 1 + form::kWindowButtonSlots - form::kWindowButtons.size());
    std::array<form::TRect, form::kControlCount - 1 + form::kWindowButtonSlots - form::kWindowButtons.size()>
        table{};
    std::copy(places.begin(), places.end(), table.begin());
    ExpectInsideAndApart(table, kClientWidth, kClientHeight, [&](std::size_t i) { return names[i]; });
}

// The letter after "&", or 0 for none.
char AccessKey(std::string_view text)
{
    const std::size_t at = text.find('&');
    return at == std::string_view::npos || at + 1 >= text.size() ? 0 : text[at + 1];
}

TEST(AccessKeys, OneAPressInTheMenuAndTheWindowsCtrlLetterOnItsButton)
{
    std::set<char> menuKeys;
    for (const form::TMenuEntry &entry : form::kBoxMenu) {
        const char key = AccessKey(entry.text);
        EXPECT_TRUE(key >= 'A' && key <= 'Z') << entry.text;
        EXPECT_TRUE(menuKeys.insert(key).second) << entry.text << ": the key of another entry";
        // Qt lists its own 重做(&R) in the same menu.
        EXPECT_NE(key, 'R') << entry.text;
    }
    std::set<char> buttonKeys;
    for (const form::TWindowButton &button : form::kWindowButtons) {
        const char *text = form::Entry(button.control).text;
        const std::string_view shortcut = form::MenuEntry(button.command).shortcut;
        EXPECT_EQ(AccessKey(text), shortcut.back()) << text;
        EXPECT_TRUE(buttonKeys.insert(AccessKey(text)).second) << text;
        EXPECT_EQ(form::WindowButtonHint(button),
                  std::string(button.purpose) + "（" + std::string(shortcut) + "）");
    }
}

} // namespace

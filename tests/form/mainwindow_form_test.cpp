// The main window beyond its hints: the count caption with the conditions
// window's choices and the record dialog's summary. Where the ways into the
// other windows stand is windowtable_test.cpp's.
#include <gtest/gtest.h>

#include "fakes.h"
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

} // namespace

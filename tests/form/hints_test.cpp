// The main window's hints: what the count caption and the check field tell
// after a Filter run, and that a hint never outlives the text it explains.
#include <gtest/gtest.h>

#include <functional>

#include "explain.h"
#include "fakes.h"
#include "texts.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TControl;

namespace {

class HintsTest : public ::testing::Test {
protected:
    TFakeMainView view;
    form::Tfrmmain frm{view, view, view.session};

    void SetUp() override
    {
        view.form = &frm;
        frm.FormCreate();
    }

    void Filter(const char *draw, const char *kill, const char *banker)
    {
        view.Type(TControl::edtcode, draw);
        view.Type(TControl::edtreima, kill);
        view.Type(TControl::edtdanma, banker);
        frm.Guarded(&form::Tfrmmain::btnfiltClick);
    }
    void Check(std::string_view text) { view.Type(TControl::edtcode, text); }
    std::string CheckHint() { return view.hints[TControl::edtdj]; }
    std::string CheckField() { return view.Text(TControl::edtdj); }
};

const TPrevDigits kPrev{1, 2, 3};

// The first candidate whose reasons satisfy want: the engine, not the test,
// decides which numbers show each kind of reason.
int FirstCandidate(const std::function<bool(const std::vector<TReason> &)> &want)
{
    for (int candidate = 0; candidate < kCandidates; ++candidate)
        if (want(ExplainNumber(kPrev, "12", "5", candidate)))
            return candidate;
    return -1;
}

} // namespace

TEST_F(HintsTest, NothingIsExplainedBeforeTheFirstRun)
{
    view.SetText(TControl::memcode, "051 052 ");
    Check("053 ");
    EXPECT_EQ(CheckField(), "X");
    EXPECT_EQ(CheckHint(), "");
    EXPECT_EQ(view.hints.count(TControl::lbljushu), 0u);
}

TEST_F(HintsTest, CountHintGivesCostChanceReturnAndRuleFigures)
{
    Filter("123", "12", "5");
    const TRuleStats stats = ComputeRuleStats(kPrev, "12", "5");
    ASSERT_EQ(stats.kept, 183);
    std::string expected =
        A("共 183 注\n花费：366 元（每注 2 元）\n下期号码在其中的机会：18.3%\n直选奖金：1040 元\n"
          "期望回报：190.32 元，是花费的 52%，与规则无关\n各规则排除（单独 / 依次）：");
    for (std::size_t rule = 0; rule < kRuleCount; ++rule)
        expected += '\n' + A("  ") + std::string(msg::kRuleNames[rule]) + A("：") +
                    std::to_string(stats.alone[rule]) + " / " + std::to_string(stats.further[rule]);
    EXPECT_EQ(view.hints[TControl::lbljushu], expected);
}

struct TMissCase {
    const char *name;
    std::function<bool(const std::vector<TReason> &)> want;
};

class MissHintTest : public HintsTest, public ::testing::WithParamInterface<TMissCase> {};

TEST_P(MissHintTest, NamesTheEnginesReasons)
{
    const int candidate = FirstCandidate(GetParam().want);
    ASSERT_GE(candidate, 0) << "no candidate shows this kind of reason";
    Filter("123", "12", "5");
    // The fields are empty now: the reasons come from the remembered run.
    Check(CandidateText(candidate) + ' ');
    EXPECT_EQ(CheckField(), "X");
    EXPECT_EQ(CheckHint(),
              CandidateText(candidate) + A("：") + JoinReasons(ExplainNumber(kPrev, "12", "5", candidate)));
}

const auto Only = [](TReason::Kind kind) {
    return [kind](const std::vector<TReason> &r) { return r.size() == 1 && r[0].kind == kind; };
};

INSTANTIATE_TEST_SUITE_P(
    Kinds, MissHintTest,
    ::testing::Values(TMissCase{"size", Only(TReason::Kind::Size)},
                      TMissCase{"parity", Only(TReason::Kind::Parity)},
                      TMissCase{"kill", Only(TReason::Kind::KillPair)},
                      TMissCase{"banker", Only(TReason::Kind::Banker)},
                      TMissCase{"several", [](const std::vector<TReason> &r) { return r.size() >= 3; }}),
    [](const auto &info) { return std::string(info.param.name); });

// Each row: a run, then what the box and the check field are given, and the
// hint and verdict that follow.
struct TVerdictCase {
    const char *name;
    const char *kill, *banker;
    std::function<void(TFakeMainView &)> editBox; // may be empty
    const char *check;                            // UTF-8
    const char *field;                            // UTF-8
    const char *hint;                             // UTF-8; "*..." means contains
};

class VerdictTest : public HintsTest, public ::testing::WithParamInterface<TVerdictCase> {};

TEST_P(VerdictTest, ReadsAsExpected)
{
    const TVerdictCase &c = GetParam();
    Filter("123", c.kill, c.banker);
    if (c.editBox)
        c.editBox(view);
    Check(A(c.check));
    EXPECT_EQ(CheckField(), A(c.field));
    const std::string hint = c.hint;
    if (hint.starts_with('*'))
        EXPECT_NE(CheckHint().find(A(hint.substr(1))), std::string::npos) << CheckHint();
    else
        EXPECT_EQ(CheckHint(), A(hint));
}

const auto RemoveFromBox = [](const char *number) {
    return [number](TFakeMainView &v) {
        std::string box = v.Text(TControl::memcode);
        box.erase(box.find(number), std::string_view(number).size());
        v.SetText(TControl::memcode, box);
    };
};

INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictTest,
    ::testing::Values(
        TVerdictCase{"worked_example", "05", "7", {}, "051 ", "X", "051：杀二码 05（百位·十位）；不含胆码 7"},
        TVerdictCase{"hit", "12", "5", {}, "005 ", "中", "005 在缩水结果中"},
        TVerdictCase{"box_edited", "12", "5", RemoveFromBox("005 "), "005 ", "X",
                     "005 符合上次过滤的条件，但结果框已被修改，其中没有它"},
        TVerdictCase{
            "in_box_against_the_rules", "12", "5",
            [](TFakeMainView &v) { v.SetText(TControl::memcode, v.Text(TControl::memcode) + "567 "); },
            "567 ", "中", "*567 在结果框中，但按上次过滤的条件应排除："},
        TVerdictCase{
            "leading_blank", "12", "5", {}, " 005", "X", "005 在结果框中；对奖请输入三位号码后加一个空格"},
        TVerdictCase{"not_a_number", "12", "5", {}, "1234", "X", "*不是三位号码"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HintsTest, HintLeavesWithTheVerdictItExplains)
{
    Filter("123", "12", "5");
    Check("567 ");
    EXPECT_NE(CheckHint(), "");
    // Clicking into the draw field empties it; the verdict still stands.
    frm.Guarded(&form::Tfrmmain::edtcodeClick);
    EXPECT_NE(CheckHint(), "");
    // The field keeps "X" through the next run, but that verdict was about
    // the earlier list.
    Filter("123", "12", "5");
    EXPECT_EQ(CheckField(), "X");
    EXPECT_EQ(CheckHint(), "");
    // Emptying the box clears the check field and its hint.
    Check("567 ");
    EXPECT_NE(CheckHint(), "");
    view.SetText(TControl::memcode, "");
    Check("1");
    EXPECT_EQ(CheckField(), "");
    EXPECT_EQ(CheckHint(), "");
}

TEST_F(HintsTest, TypingOverTheCheckFieldEndsItsVerdict)
{
    // With the draw field incomplete, the player types over the check field,
    // then goes on typing a draw: nothing explains a text the form did not
    // write, even one equal to the verdict's own.
    for (const char *typed : {"X", "中", ""}) {
        Filter("123", "12", "5");
        Check("567 ");
        Check("56");
        ASSERT_NE(CheckHint(), "");
        view.Type(TControl::edtdj, A(typed));
        EXPECT_EQ(CheckHint(), "") << typed;
        Check("5");
        EXPECT_EQ(CheckField(), A(typed));
        EXPECT_EQ(CheckHint(), "") << typed;
    }
}

TEST(MoneyTexts, ReadAsAPlayerReadsThem)
{
    struct {
        double amount;
        const char *yuan, *shortYuan;
    } const cases[] = {
        {366, "366", "366"},
        {190.32, "190.32", "190"},
        {-99999, "-99999", "-99999"},
        {123456, "123456", "12.3万"},
        {-4321000, "-4321000", "-432万"},
        {-576000000, "-576000000", "-5.8亿"},
        {0.4, "0.40", "0"},
        {-0.4, "-0.40", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(form::Yuan(c.amount), c.yuan) << c.amount;
        EXPECT_EQ(form::ShortYuan(c.amount), A(c.shortYuan)) << c.amount;
    }
    EXPECT_EQ(form::Percent(0.183), "18.3%");
    EXPECT_EQ(form::Percent(0.52), "52%");
}

TEST(CheckedCandidate, TakesThreeDigitsAndOneOther)
{
    EXPECT_EQ(form::CheckedCandidate("051 "), 51);
    EXPECT_EQ(form::CheckedCandidate(" 051"), 51);
    EXPECT_EQ(form::CheckedCandidate("0510"), -1);
    EXPECT_EQ(form::CheckedCandidate("051"), -1);
    EXPECT_EQ(form::CheckedCandidate("x51 "), -1);
}

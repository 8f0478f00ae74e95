// The conditions window through a fake view, the file that keeps its choice,
// and what the choice changes in the main window's Filter and the back-test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fakes.h"
#include "texts.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TCdControl;
using form::TControl;

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, so the player's configuration is never read.
class TTempFolder {
public:
    // The folder name joins the run's random seed and this object's address, so two fixtures alive
    // at once never share a folder; remove_all first clears anything an earlier run left under the
    // same name.
    TTempFolder()
    {
        path_ = fs::temp_directory_path() /
                ("vostrel-cond-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(path_);
    }
    // Removes the folder with everything the settings wrote into it, including the vostrel
    // subfolder they create.
    ~TTempFolder() { fs::remove_all(path_); }
    // A file in a folder not made yet: the settings make it.
    std::string File() const { return (path_ / "vostrel" / "conditions.txt").string(); }

private:
    fs::path path_;
};

// Binary mode keeps line endings byte for byte, so the settings file can be compared exactly; a
// file that does not exist reads as the empty string.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// How many of the 1000 numbers keep, counted here from the digits.
int Count(const std::function<bool(int b, int s, int g)> &keeps)
{
    // Each n from 0 to 999 is split into hundreds b, tens s and ones g, and the bool result adds 0
    // or 1; for a sum of 10-17 this counts every number whose three digits add to 10 through 17.
    int kept = 0;
    for (int n = 0; n < 1000; ++n)
        kept += keeps(n / 100, n / 10 % 10, n % 10);
    return kept;
}

// The live line as it reads with no tolerance note, counting 注; group play and tolerance change
// its wording and are checked in full elsewhere.
std::string KeptLine(int count)
{
    return A("按这些条件保留 ") + std::to_string(count) + A(" 注（不计上期规则）");
}

// Members are built in the order declared, so folder, session and view all exist before frm is
// constructed with references to them.
class ConditionsFormTest : public ::testing::Test {
protected:
    TTempFolder folder;
    form::TSession session;
    form::TPlaySettings &settings = session.Play();
    TFakeConditionsView view;
    form::Tfrmconditions frm{view, view, session};

    void SetUp() override
    {
        // Load must come before FormCreate, so the window opens from the state of the temporary
        // file, which does not exist yet.
        settings.Load(folder.File());
        view.form = &frm;
        // view.form is set first so the fake view can reach the form while FormCreate fills the
        // controls.
        frm.FormCreate();
    }
};

} // namespace

TEST_F(ConditionsFormTest, OpensWithEverythingOffAndTheHonestSentence)
{
    EXPECT_EQ(view.Line(), KeptLine(1000));
    EXPECT_EQ(
        view.Text(TCdControl::lblhonest),
        A("条件只改变买多少注，不改变每注的机会：任何号码列表的预期回报都是成本的 52%（组选 51.9%）。"));
    EXPECT_EQ(view.Text(TCdControl::chkpair), A("组三"));
    // With nothing on, the spin box can go no higher than the number of previous-draw rules.
    EXPECT_EQ(view.MostTolerance(), 4); // the four rules
    EXPECT_FALSE(settings.Choice().AnyOn());
    // An untouched window must leave no file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folder.File())); // nothing chosen, nothing written
}

// One typed field and what the live line must show after it: a count when kept is 0 or more,
// otherwise the line's opening words.
struct TLiveCase {
    const char *name;
    TCdControl control;
    const char *typed; // UTF-8
    int kept;          // -1: the line shows an error
    const char *error; // UTF-8, the start of the error line
};

class LiveLineTest : public ConditionsFormTest, public ::testing::WithParamInterface<TLiveCase> {};

TEST_P(LiveLineTest, FollowsTheTyping)
{
    const TLiveCase &c = GetParam();
    view.SetText(c.control, A(c.typed));
    if (c.kept >= 0) {
        EXPECT_EQ(view.Line(), KeptLine(c.kept));
        return;
    }
    // rfind at position 0 returns 0 only when the line starts with the expected error text.
    EXPECT_EQ(view.Line().rfind(A(c.error), 0), 0u) << AnsiToUtf8(view.Line());
    // The choice must stay all off, so the last good value is not replaced by a half-read one.
    EXPECT_FALSE(settings.Choice().AnyOn()); // a field that does not read changes nothing
}

// Ones "0,3,6,9" keeps 4 of 10 ones digits, 4 × 100 = 400; Odd "3" keeps 125 = 5 × 5 × 5, the
// numbers whose three digits are all odd; "10-30" fails because three digits sum to at most 27.
// The full-width case mixes a full-width comma, an en dash and surrounding spaces. The last lambda
// names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Fields, LiveLineTest,
    ::testing::Values(TLiveCase{"Sum", TCdControl::edtsum, "10-17",
                                Count([](int b, int s, int g) { return b + s + g >= 10 && b + s + g <= 17; }),
                                ""},
                      TLiveCase{"SumFullWidth", TCdControl::edtsum, " 8，10–12 ",
                                Count([](int b, int s, int g) {
                                    // t is the digit sum, kept at 8 or from 10 to 12.
                                    int t = b + s + g;
                                    return t == 8 || (t >= 10 && t <= 12);
                                }),
                                ""},
                      TLiveCase{"Ones", TCdControl::edtones, "0,3,6,9", 400, ""},
                      TLiveCase{"Odd", TCdControl::edtodd, "3", 125, ""},
                      TLiveCase{"BlankIsOff", TCdControl::edtspan, "  ", 1000, ""},
                      TLiveCase{"SumTooLarge", TCdControl::edtsum, "10-30", -1, "和值："},
                      TLiveCase{"SpanNotANumber", TCdControl::edtspan, "x", -1, "跨度："},
                      TLiveCase{"PrimeRangeBackwards", TCdControl::edtprime, "3-1", -1, "质数个数："},
                      TLiveCase{"TensNotADigit", TCdControl::edttens, "10", -1, "十位："}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConditionsFormTest, FormBoxesToleranceAndGroupAreTakenAndKept)
{
    view.SetText(TCdControl::edtsum, "10-17");
    view.SetChecked(TCdControl::chkdistinct, true);
    // The 组六 box adds the condition that all three digits differ, on top of the sum.
    EXPECT_EQ(view.Line(), KeptLine(Count([](int b, int s, int g) {
                  return b + s + g >= 10 && b + s + g <= 17 && b != s && s != g && b != g;
              })));
    EXPECT_EQ(view.MostTolerance(), 6); // four rules and two conditions
    view.SetNumber(TCdControl::spntolerance, 1);
    view.SetChecked(TCdControl::chkgroup, true);
    // Group play turns the count into 组, and a tolerance of 1 adds a second sentence on its own
    // line.
    EXPECT_EQ(view.Line(), A("按这些条件保留 158 组（不计上期规则）\n容错 1：不符 1 项以内的号码都保留。"));

    const form::TPlayChoice &choice = settings.Choice();
    EXPECT_EQ(choice.conditions.tolerance, 1);
    EXPECT_TRUE(choice.group);
    // The file holds only what is on, one key=value line each, with the distinct box written as
    // form=组六.
    EXPECT_EQ(ReadAll(folder.File()), "sum=10-17\nform=组六\ntolerance=1\ngroup=1\n");

    // The next session reads the same choice, and the window shows it again.
    form::TSession nextSession;
    form::TPlaySettings &next = nextSession.Play();
    // An empty message means the file was read without error.
    EXPECT_EQ(next.Load(folder.File()), "");
    EXPECT_TRUE(next.Choice() == choice);
    TFakeConditionsView again;
    form::Tfrmconditions reopened{again, again, nextSession};
    again.form = &reopened;
    reopened.FormCreate();
    EXPECT_EQ(again.Text(TCdControl::edtsum), "10-17");
    EXPECT_TRUE(again.Checked(TCdControl::chkdistinct));
    EXPECT_FALSE(again.Checked(TCdControl::chkpair));
    EXPECT_EQ(again.Tolerance(), 1);
    // The reopened window rebuilds the same live line from the file alone.
    EXPECT_EQ(again.Line(), view.Line());
}

// The live line counts what the play buys, 注 or 组, and says why a tolerance
// as large as the conditions on leaves them without effect.
struct TWordsCase {
    // One setting of sum, 组六 box, tolerance and play, and the live line it must produce in full.
    // Group play without triples counts 120 groups of three different digits plus 90 with one
    // pair, 210 in all.
    const char *name;
    const char *sum; // UTF-8, "" for off
    bool distinct;   // the 组六 box
    int tolerance;
    bool group;
    const char *line; // UTF-8
};

class LiveLineWordsTest : public ConditionsFormTest, public ::testing::WithParamInterface<TWordsCase> {};

TEST_P(LiveLineWordsTest, NamesNumbersOrGroupsAndWhatTheToleranceForgives)
{
    const TWordsCase &c = GetParam();
    view.SetText(TCdControl::edtsum, A(c.sum));
    view.SetChecked(TCdControl::chkdistinct, c.distinct);
    view.SetNumber(TCdControl::spntolerance, c.tolerance);
    view.SetChecked(TCdControl::chkgroup, c.group);
    EXPECT_EQ(AnsiToUtf8(view.Line()), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Play, LiveLineWordsTest,
    ::testing::Values(
        TWordsCase{"StraightCountsNumbers", "", false, 0, false, "按这些条件保留 1000 注（不计上期规则）"},
        TWordsCase{"GroupCountsGroupsWithoutTriples", "", false, 0, true,
                   "按这些条件保留 210 组（不计上期规则）"},
        TWordsCase{"OneConditionForgivenRemovesNothing", "10-17", false, 1, true,
                   "按这些条件保留 210 组（不计上期规则）\n"
                   "容错 1：不符 1 项也保留，所以单看这 1 个条件不去掉任何号码。"},
        TWordsCase{"FewerForgivenThanOn", "10-17", true, 1, false,
                   "按这些条件保留 836 注（不计上期规则）\n容错 1：不符 1 项以内的号码都保留。"},
        TWordsCase{"NoConditionOnlyTheRules", "", false, 2, false,
                   "按这些条件保留 1000 注（不计上期规则）\n容错 2：没有开条件，只放宽上期规则。"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConditionsFormTest, ToleranceStaysWithinTheRulesAndConditionsOn)
{
    // Two conditions on plus four rules allow a tolerance of up to 6.
    view.SetText(TCdControl::edtsum, "10-17");
    view.SetText(TCdControl::edtspan, "2-7");
    view.SetNumber(TCdControl::spntolerance, 6);
    EXPECT_EQ(settings.Choice().conditions.tolerance, 6);
    // Clearing a condition lowers the most allowed to 5, and the chosen tolerance is pulled down
    // with it instead of staying above the limit.
    view.SetText(TCdControl::edtspan, "");
    EXPECT_EQ(view.MostTolerance(), 5);
    EXPECT_EQ(settings.Choice().conditions.tolerance, 5);
}

TEST_F(ConditionsFormTest, ClearTurnsEverythingOffAndEmptiesTheFile)
{
    view.SetText(TCdControl::edthundreds, "1-3");
    view.SetChecked(TCdControl::chktriple, true);
    view.SetNumber(TCdControl::spntolerance, 2);
    view.SetChecked(TCdControl::chkgroup, true);
    ASSERT_TRUE(settings.Choice().AnyOn());
    // The click goes through Guarded, the same path the window uses for its buttons.
    frm.Guarded(&form::Tfrmconditions::btnclearClick);
    EXPECT_EQ(view.Text(TCdControl::edthundreds), "");
    EXPECT_FALSE(view.Checked(TCdControl::chktriple));
    EXPECT_FALSE(view.Checked(TCdControl::chkgroup));
    EXPECT_EQ(view.Tolerance(), 0);
    EXPECT_EQ(view.Line(), KeptLine(1000));
    EXPECT_FALSE(settings.Choice().AnyOn());
    // Clearing leaves the settings file empty.
    EXPECT_EQ(ReadAll(folder.File()), "");
}

namespace {

// The fake main view owns the session the form reads its play choice from.
class FilterWithConditionsTest : public ::testing::Test {
protected:
    TFakeMainView view;
    form::Tfrmmain frm{view, view, view.session};

    void SetUp() override
    {
        view.form = &frm;
        frm.FormCreate();
    }
    // The choice is set from text in the same form the settings file holds, so each case reads
    // like a file.
    void Choose(const char *fileText) { view.session.Play().Set(*form::ParsePlayFile(fileText).choice); }
    // The same code, 12 and 5 are entered each time, so the cases differ only in the choice set
    // before.
    void Filter()
    {
        view.Type(TControl::edtcode, "123");
        view.Type(TControl::edtreima, "12");
        view.Type(TControl::edtdanma, "5");
        frm.Guarded(&form::Tfrmmain::btnfiltClick);
    }
};

} // namespace

TEST_F(FilterWithConditionsTest, CaptionMarksWhatIsOn)
{
    struct TCase {
        const char *file;
        const char *marker; // UTF-8, the caption's first words
    } const cases[] = {
        {"", "缩水结果："},
        {"sum=10-17\n", "条件："},
        {"group=1\n", "组选："},
        {"sum=10-17\nspan=2-7\nform=组六\ngroup=1\n", "条件·组选："},
        {"odd=1\ntolerance=1\n", "条件·容错："},
    };
    // Each case is applied to the same form in turn, so every choice must replace the one before
    // it entirely.
    for (const TCase &c : cases) {
        Choose(c.file);
        Filter();
        const std::string caption = view.Text(TControl::lbljushu);
        EXPECT_EQ(caption.rfind(A(c.marker), 0), 0u) << c.file;
        const std::string hint = view.hints[TControl::lbljushu];
        // The hint lists the conditions exactly when the file text is not empty, which includes
        // the group-only case.
        EXPECT_EQ(hint.find(A("条件（不看上期）")) != std::string::npos, *c.file != '\0') << c.file;
    }
}

TEST_F(FilterWithConditionsTest, NothingOnIsThePlainFilter)
{
    Filter();
    // With nothing on, the caption and list must match the plain filter built straight from the
    // library calls with the same inputs.
    EXPECT_EQ(view.Text(TControl::lbljushu), CountCaption(183));
    TNumTable table;
    BuildNumTable(table);
    FilterNumbers(table, {1, 2, 3}, "12", "5");
    EXPECT_EQ(view.Text(TControl::memcode), MakeResultText(table).text);
}

TEST_F(FilterWithConditionsTest, GroupPlayListsAndCountsGroups)
{
    Choose("sum=10-17\ngroup=1\n");
    Filter();
    TNumTable table;
    BuildNumTable(table);
    TConditions conditions;
    conditions.sets[kCondSum] = ParseConditionList(kCondSum, "10-17").set;
    // The expected list applies the sum condition through FilterNumbers and groups the result,
    // just as the form should.
    FilterNumbers(table, {1, 2, 3}, "12", "5", conditions);
    const TGroupResult groups = MakeGroupText(table);
    ASSERT_GT(groups.count, 0);
    EXPECT_EQ(view.Text(TControl::memcode), groups.text);
    EXPECT_EQ(view.Text(TControl::lbljushu), A("条件·组选：") + std::to_string(groups.count) + A("组"));
    const std::string hint = view.hints[TControl::lbljushu];
    EXPECT_EQ(
        hint.rfind(A("共 ") + std::to_string(groups.count) + A(" 组（组三 ") + std::to_string(groups.pairs),
                   0),
        0u);
    EXPECT_NE(hint.find(A("和值：10–17")), std::string::npos);
    EXPECT_NE(hint.find(A("是花费的 51.9%")), std::string::npos);

    // The draw check finds a draw by its group, in whatever order it came.
    const std::string group = groups.text.substr(0, 3);
    // The first group is typed with its digits reversed and a trailing space, so a match proves
    // the check compares groups, not digit order.
    view.Type(TControl::edtcode, std::string{group[2], group[1], group[0], ' '});
    EXPECT_EQ(view.Text(TControl::edtdj), A("中"));
    // 999 has three equal digits, so no group holds it and the check shows X.
    view.Type(TControl::edtcode, "999 "); // a triple is never a group
    EXPECT_EQ(view.Text(TControl::edtdj), "X");
}

TEST(BacktestWithConditions, NoteListsTheChoiceAndTheRunUsesIt)
{
    form::TSession session;
    form::TPlaySettings &settings = session.Play();
    TFakeBacktestView view;
    form::Tfrmbacktest frm{view, view, session};
    frm.FormCreate();
    const std::string plain = view.Text(form::TBtControl::lblnote);
    // With no choice on, the note is exactly the text of its entry in the form's control table.
    EXPECT_EQ(plain, A(form::BtEntry(form::TBtControl::lblnote).text));

    // Setting the choice rewrites the note at once, with no further call on the form.
    settings.Set(*form::ParsePlayFile("sum=10-17\ngroup=1\n").choice);
    const std::string note = view.Text(form::TBtControl::lblnote);
    EXPECT_NE(note.find(A("和值：10–17")), std::string::npos) << AnsiToUtf8(note);
    EXPECT_NE(note.find(A("组选")), std::string::npos);

    // The file cannot exist, yet pressing run still builds a job, and the job already carries the
    // play choice.
    view.texts[form::TBtControl::edtfile] = "/nonexistent/history.txt";
    frm.btnrunClick();
    ASSERT_NE(view.job, nullptr);
    EXPECT_TRUE(view.job->Play().group);
    EXPECT_TRUE(view.job->Play().conditions.sets[kCondSum].has_value());
    // Run executes the job on the test's thread before LoadFinished is called, so the run started
    // by btnrunClick is carried through to its end.
    view.job->Run();
    frm.LoadFinished();
}

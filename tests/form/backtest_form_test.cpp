// The back-test window's behaviour through a fake view: loading keeps the
// earlier results on every failure, the reading refuses what would block,
// and the CSV matches the command-line tool's byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_run.h"
#include "fakes.h"
#include "history_gen.h"
#include "hostile_paths.h"
#include "layout_check.h"
#include "texts.h"
#include "verdict.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TBtControl;

namespace {

// The session is declared before the window, so it is built first and destroyed last. settings
// refers into it, and changes made through it reach the window, which listens to the session.
class BacktestFormTest : public ::testing::Test {
public:
    TTempDir dir;
    TFakeBacktestView view;
    form::TSession session; // outlives the window, which listens to it
    form::TPlaySettings &settings = session.Play();
    form::Tfrmbacktest frm{view, view, session};

    void SetUp() override
    {
        view.form = &frm; // a press runs what the window's table binds
        // FormCreate fills the fake view with the opening texts and states the tests then check.
        frm.FormCreate();
    }

    std::string Write(const std::string &name, const std::string &bytes)
    {
        // The full path is returned so a case can load what it wrote.
        WriteFileBytes(dir / name, bytes);
        return dir / name;
    }

    // Starts a reading the way Enter in the file field does.
    void Start(const std::string &path)
    {
        view.texts[TBtControl::edtfile] = A(path);
        // Pressing run with a path only creates the job, which the view holds. Nothing is read
        // until Finish runs it.
        view.Press(TBtControl::btnrun);
        ASSERT_NE(view.job, nullptr);
    }
    // The reading runs in the test's thread; one that would block fails the
    // test instead of hanging it.
    void Finish()
    {
        // exchange takes the job and clears view.job, so a second Finish without a new Start fails
        // at the check below.
        form::THistoryLoad *job = std::exchange(view.job, nullptr);
        ASSERT_NE(job, nullptr);
        auto done = std::async(std::launch::async, [job] { job->Run(); });
        ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the reading blocked";
        // The result is taken on the test's thread, after the job has run, as the window takes it
        // once the reading ends.
        frm.LoadFinished();
    }
    void Load(const std::string &path)
    {
        Start(path);
        Finish();
    }

    std::string Summary() { return view.Text(TBtControl::lblsummary); }
};

TEST_F(BacktestFormTest, OpensWithItsTextsAndNothingToSave)
{
    EXPECT_EQ(view.title, A("历史回测 - Vostrel"));
    EXPECT_EQ(view.Text(TBtControl::btncsv), A("保存 CSV"));
    EXPECT_EQ(Summary(), A("选择一个开奖历史文件，就按上面的杀二码和胆码回测每一期。"));
    EXPECT_FALSE(view.enabled[TBtControl::btncsv]);
    EXPECT_FALSE(view.visible[TBtControl::barread]);
    EXPECT_FALSE(view.visible[TBtControl::btncancel]);
    // The price and prize spins start at the engine's ticket price and straight prize.
    EXPECT_EQ(form::BtEntry(TBtControl::spnprice).range.value, form::kTicketPrice);
    EXPECT_EQ(form::BtEntry(TBtControl::spnprize).range.value, form::kStraightPrize);
}

TEST_F(BacktestFormTest, LoadShowsTheEnginesFiguresWithTheOptionsShown)
{
    const std::string bytes = MakeHistoryText(400, 20240508, 400 / 3);
    const std::string path = Write("history.txt", bytes);
    view.texts[TBtControl::edtkill] = "09";
    view.texts[TBtControl::edtbanker] = "5";
    // Only the last 50 periods are back-tested, which the report, table and chart must all show.
    view.numbers[TBtControl::spnlast] = 50;
    view.numbers[TBtControl::spnprice] = 1;
    view.numbers[TBtControl::spnprize] = 500;
    Start(path);
    // While it reads: no second reading, a way to cancel, a bar only later.
    EXPECT_FALSE(view.enabled[TBtControl::btnrun]);
    EXPECT_FALSE(view.enabled[TBtControl::btnopen]);
    EXPECT_TRUE(view.visible[TBtControl::btncancel]);
    EXPECT_TRUE(view.busy);
    // The bar stays hidden one millisecond before kProgressAfterMs and shows at exactly that time,
    // so the threshold itself counts.
    frm.LoadTick(form::kProgressAfterMs - 1);
    EXPECT_FALSE(view.visible[TBtControl::barread]);
    frm.LoadTick(form::kProgressAfterMs);
    EXPECT_TRUE(view.visible[TBtControl::barread]);
    Finish();

    // The same inputs given to the engine directly must give the summary the window shows, trimmed
    // of its surrounding blanks.
    const TBacktestOptions options{"09", "5", 50, 1, 500};
    const THistory history = ReadHistory(bytes).history;
    const TBacktestReport report = RunBacktest(history, options);
    EXPECT_EQ(Summary(), std::string(Trim(BacktestSummary(report, options))));
    // The honest line is the verdict of these figures, its test the tooltip.
    const TVerdict verdict = BacktestVerdict(report);
    EXPECT_NE(Summary().find(verdict.line + '\n'), std::string::npos);
    EXPECT_EQ(view.hints[TBtControl::lblsummary], verdict.detail);
    EXPECT_FALSE(verdict.detail.empty());
    EXPECT_EQ(frm.Report().periods, 50);
    EXPECT_EQ(frm.Table().Rows(), 50);
    EXPECT_EQ(frm.Chart().Periods(), 50);
    // The status line counts every draw read, not only the periods back-tested.
    EXPECT_EQ(view.Text(TBtControl::lblstatus),
              std::to_string(history.draws.size()) + A(" 期开奖，回测 50 期"));
    EXPECT_EQ(view.title, A("历史回测 - history.txt - Vostrel"));
    EXPECT_TRUE(view.enabled[TBtControl::btncsv]);
    EXPECT_TRUE(view.enabled[TBtControl::btnrun]);
    EXPECT_FALSE(view.visible[TBtControl::barread]);
    EXPECT_FALSE(view.visible[TBtControl::btncancel]);
    EXPECT_FALSE(view.busy);
    // At least one refresh shows the grid was told its rows changed.
    EXPECT_GT(view.refreshes[TBtControl::grdperiods], 0);
}

// The window says the play it runs in its own words: what a period buys is
// counted in 注 or in 组, and only the prizes of that play take input and
// are used.
TEST_F(BacktestFormTest, PlayNamesItsCountsAndUsesItsOwnPrizes)
{
    const std::string path = Write("history.txt", MakeHistoryText(300, 20240508, 100));
    const THistory history = ReadHistory(ReadFileBytes(path)).history;
    view.numbers[TBtControl::spnprize] = 900;
    view.numbers[TBtControl::spnpair] = 400;
    view.numbers[TBtControl::spndistinct] = 150;
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "straight");
        form::TPlayChoice choice;
        choice.group = group;
        choice.conditions.sets[kCondSum] = 0x3FC00; // 10-17
        choice.conditions.tolerance = 1;
        settings.Set(choice);
        // A straight play takes only the straight prize, and a group play takes only the pair and
        // distinct prizes.
        EXPECT_EQ(view.enabled[TBtControl::spnprize], !group);
        EXPECT_EQ(view.enabled[TBtControl::spnpair], group);
        EXPECT_EQ(view.enabled[TBtControl::spndistinct], group);
        const std::string note = AnsiToUtf8(view.Text(TBtControl::lblnote));
        EXPECT_NE(note.find("条件：和值"), std::string::npos) << note;
        // 组选 appears in the note only for a group play.
        EXPECT_EQ(note.find("组选") != std::string::npos, group) << note;

        Load(path);
        TBacktestOptions options;
        options.prize = 900;
        // The engine gets the same conditions and the group prizes 400 and 150. Its prize must
        // match the report's whichever play is chosen.
        const TBacktestPlay play{choice.conditions, group, 400, 150};
        const TBacktestReport report = RunBacktest(history, options, play);
        EXPECT_DOUBLE_EQ(frm.Report().prize, report.prize);
        const std::string summary = AnsiToUtf8(Summary());
        EXPECT_EQ(summary, AnsiToUtf8(std::string(Trim(BacktestSummary(report, options, play)))));
        EXPECT_NE(summary.find(group ? "平均每期组数" : "平均每期注数"), std::string::npos);
        // The kept column is headed 组数 or 注数 by play.
        EXPECT_EQ(AnsiToUtf8(frm.Table().Header(form::TPeriodTable::kKept)), group ? "组数" : "注数");
    }
    // Settings are reset so later code sees no conditions left from this test.
    settings.Set({});
}

// Each row fails a reading after a good one; the window must go on showing
// the good one, its file included.
struct TFailCase {
    const char *name;
    // It may also change the fixture's settings before returning the path.
    std::function<std::string(BacktestFormTest &)> make; // the path to read
    std::string error;                                   // GBK, before the display's full stop
};

// Each case gets a fresh fixture with the window already created.
class FailedLoadTest : public BacktestFormTest, public ::testing::WithParamInterface<TFailCase> {};

TEST_P(FailedLoadTest, ShowsTheErrorAndKeepsTheEarlierResults)
{
    // A good load comes first, so that each failure can be checked against results that were
    // already shown.
    const std::string good = Write("good.txt", MakeHistoryText(200, 20240508, 200 / 3));
    Load(good);
    const std::string summary = Summary();
    const int periods = frm.Report().periods;
    const std::string title = view.title;
    ASSERT_GT(periods, 0);

    const std::string bad = GetParam().make(*this);
    Load(bad);
    ASSERT_EQ(view.errors.size(), 1u);
    std::string expected = GetParam().error;
    // Each @ in the expected text stands for the bad path in the window's encoding, so the message
    // must name the file as it was given.
    for (std::size_t at; (at = expected.find("@")) != std::string::npos;)
        expected.replace(at, 1, A(bad));
    // ErrorDisplayText adds what the display adds, such as the full stop, so the raw reason is
    // compared only through it.
    EXPECT_EQ(view.errors[0], ErrorDisplayText(expected));
    EXPECT_EQ(Summary(), summary);
    EXPECT_EQ(frm.Report().periods, periods);
    EXPECT_EQ(frm.Table().Rows(), periods);
    // The file field returns to the good file's path, not the one that failed.
    EXPECT_EQ(view.Text(TBtControl::edtfile), A(good));
    EXPECT_EQ(view.title, title);
    EXPECT_TRUE(view.enabled[TBtControl::btncsv]);
    EXPECT_TRUE(view.enabled[TBtControl::btnrun]);
    EXPECT_FALSE(view.visible[TBtControl::btncancel]);
}

// The first three reasons come from the engine's own functions, so the window must pass them on
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLoadTest,
    ::testing::Values(
        TFailCase{"unreadable_line", [](auto &t) { return t.Write("bad.txt", "2024001 581\n2024002 5x1\n"); },
                  ReadHistory("2024001 581\n2024002 5x1\n").error},
        TFailCase{"one_draw", [](auto &t) { return t.Write("one.txt", "2024001 581\n"); },
                  NoPeriodsReason(ReadHistory("2024001 581\n").history)},
        TFailCase{"none_follow",
                  [](auto &t) { return t.Write("gaps.txt", "2024001 581\n2024005 123\n2024009 777\n"); },
                  NoPeriodsReason(ReadHistory("2024001 581\n2024005 123\n2024009 777\n").history)},
        // A list that buys nothing in any period: a report of zeros would read
        // as a losing record.
        TFailCase{"conditions_keep_nothing",
                  [](auto &t) {
                      // These conditions leave no number in any period, which must be refused
                      // rather than reported as a record of zeros.
                      t.settings.Set(*form::ParsePlayFile("sum=0\nhundreds=5\n").choice);
                      return t.Write("same.txt", MakeHistoryText(200, 20240508, 200 / 3));
                  },
                  A("按这些规则和条件过滤，回测的每一期都一注不剩，没有可回测的投注")},
        TFailCase{"missing", [](auto &t) { return t.dir / "nowhere.txt"; }, A("不能打开文件 @：不存在")},
        TFailCase{"folder",
                  [](auto &t) {
                      // A folder named like a text file must still be refused as a folder.
                      mkdir((t.dir / "folder.txt").c_str(), 0700);
                      return t.dir / "folder.txt";
                  },
                  A("不能打开文件 @：是文件夹")},
        // Nobody writes to it: opening it for reading would wait for ever.
        TFailCase{"fifo",
                  [](auto &t) {
                      // The FIFO has no writer, so only a refusal before opening keeps Finish from
                      // timing out.
                      mkfifo((t.dir / "pipe.txt").c_str(), 0600);
                      return t.dir / "pipe.txt";
                  },
                  A("不能打开文件 @：不是普通文件（管道、设备或套接字）")},
        TFailCase{"device", [](auto &) { return std::string("/dev/zero"); },
                  A("不能打开文件 @：不是普通文件（管道、设备或套接字）")},
        TFailCase{"too_big",
                  [](auto &t) {
                      // truncate grows the empty file to one byte over kMaxHistoryFileBytes, so
                      // its size alone triggers the refusal without writing the bytes.
                      const std::string path = t.Write("huge.txt", "");
                      EXPECT_EQ(truncate(path.c_str(), form::kMaxHistoryFileBytes + 1), 0);
                      return path;
                  },
                  A("文件 @ 太大（超过 64 MB），不是开奖历史")}),
    [](const auto &info) { return std::string(info.param.name); });

// Every name that is no regular file is refused at once with the reason from
// the one table; a regular file behind a link is read, and what it holds is
// no history.
TEST_F(BacktestFormTest, HostileNamesAreRefusedWithTheirReasonWithoutWaiting)
{
    // These are the reasons the window adds after the path. Names that reach a regular file are
    // not listed: that file holds "earlier\n" and fails as a history instead.
    const std::map<std::string, std::string> reasons = {
        {"fifo", "不是普通文件（管道、设备或套接字）"},
        {"folder", "是文件夹"},
        {"device", "不是普通文件（管道、设备或套接字）"},
        {"socket", "不是普通文件（管道、设备或套接字）"},
        {"link-to-fifo", "不是普通文件（管道、设备或套接字）"},
        {"dangling-link", "不存在"},
        {"missing-folder", "文件夹不存在"},
    };
    // A separate folder keeps the hostile names apart from the fixture's files.
    TTempDir hostileDir;
    for (const THostilePath &hostile : HostilePaths(hostileDir.path())) {
        SCOPED_TRACE(hostile.name);
        // Errors are cleared each round so that every name must give exactly one.
        view.errors.clear();
        Load(hostile.path);
        ASSERT_EQ(view.errors.size(), 1u);
        const std::string expected =
            hostile.regular ? ReadHistory("earlier\n").error
                            : A("不能打开文件 ") + A(hostile.path) + A("：" + reasons.at(hostile.name));
        EXPECT_EQ(view.errors[0], ErrorDisplayText(expected));
    }
}

TEST_F(BacktestFormTest, CancelShowsNothingAndKeepsTheEarlierResults)
{
    const std::string good = Write("good.txt", MakeHistoryText(200, 7));
    Load(good);
    const std::string summary = Summary();
    Start(Write("other.txt", MakeHistoryText(300, 8)));
    // While the second reading runs, the field shows its path.
    EXPECT_EQ(view.Text(TBtControl::edtfile), A(dir / "other.txt"));
    view.Press(TBtControl::btncancel);
    // The cancelled job still runs to its end. LoadFinished must then show no error and put back
    // the good file's field and title.
    Finish();
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(Summary(), summary);
    EXPECT_EQ(view.Text(TBtControl::edtfile), A(good));
    EXPECT_EQ(view.title, A("历史回测 - good.txt - Vostrel"));
}

TEST_F(BacktestFormTest, FailureBeforeAnyResultKeepsTheTypedPath)
{
    // With no earlier result, the typed path stays in the field for correction, and the title
    // names no file.
    Load(dir / "typo.txt");
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.Text(TBtControl::edtfile), A(dir / "typo.txt"));
    EXPECT_EQ(view.title, A("历史回测 - Vostrel"));
    EXPECT_FALSE(view.enabled[TBtControl::btncsv]);
}

TEST_F(BacktestFormTest, EmptyFieldAsksForTheFileAndCancelDoesNothing)
{
    // The field is empty, so run opens the history dialog. historyAnswer is empty, which the fake
    // takes as a cancel: no job and no error.
    view.Press(TBtControl::btnrun);
    EXPECT_EQ(view.job, nullptr);
    EXPECT_TRUE(view.errors.empty());
    view.historyAnswer = Write("chosen.txt", MakeHistoryText(50, 3));
    view.Press(TBtControl::btnrun);
    Finish();
    // 50 consecutive draws give 49 periods.
    EXPECT_EQ(frm.Report().periods, 49);
    // The next dialog opens where the last history was.
    view.Press(TBtControl::btnopen);
    EXPECT_EQ(view.historyFolder, dir.path());
}

TEST_F(BacktestFormTest, CsvOfAGbkHistoryWithChineseDatesEqualsTheCommandLineTools)
{
    std::string text = A("期号,开奖日期,开奖号码\n");
    const char *draws[] = {"581", "123", "905", "447", "300", "018"};
    // The issues run from 2024101 to 2024106, each dated in Chinese, so the text is in GBK.
    for (int i = 0; i < 6; ++i)
        text += "2024" + std::to_string(101 + i) + ',' + A("2024年4月" + std::to_string(10 + i) + "日") +
                ',' + draws[i] + '\n';
    const std::string path = Write("历史.txt", text);
    view.texts[TBtControl::edtbanker] = "5";
    Load(path);
    ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    // The file was read as GBK and not as UTF-8.
    ASSERT_FALSE(frm.History().utf8);

    // This is the path the fake save dialog answers with.
    view.csvAnswer = dir / "out.csv";
    view.Press(TBtControl::btncsv);
    EXPECT_EQ(view.csvFolder, dir.path());
    // The dialog opens in the history's folder, with a name built from the history's.
    EXPECT_EQ(view.csvName, "历史-回测.csv");
    ASSERT_EQ(view.messages, std::vector<std::string>{std::string(msg::kSaved)});

    // The command-line tool runs on the same file with the same banker, and both CSV files must
    // match byte for byte.
    const TProcessResult cli = Cli({"backtest", "--banker", "5", "--csv", dir / "cli.csv", path});
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(view.written[dir / "out.csv"], ReadFileBytes(dir / "cli.csv"));
    // The Chinese date is written as the file had it, not reformatted.
    EXPECT_NE(view.written[dir / "out.csv"].find("2024年4月11日"), std::string::npos);
}

TEST_F(BacktestFormTest, CsvSaveCancelledWritesNothing)
{
    // No csvAnswer is set, so the save dialog acts as cancelled.
    Load(Write("h.txt", MakeHistoryText(30, 1)));
    view.Press(TBtControl::btncsv);
    EXPECT_TRUE(view.written.empty());
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(BacktestFormTest, EscCancelsAReadingAndCloses)
{
    Start(Write("h.txt", MakeHistoryText(30, 1)));
    // Closing while a reading runs closes the window at once. The reading still ends in Finish,
    // and its result is not shown.
    frm.Guarded(&form::Tfrmbacktest::btncloseClick);
    EXPECT_TRUE(view.closed);
    Finish();
    EXPECT_EQ(frm.Report().periods, 0);
    EXPECT_TRUE(view.errors.empty());
}

TEST(CsvFileName, IsTheHistorysNameWithoutItsExtension)
{
    EXPECT_EQ(form::CsvFileName("/home/u/fc3d.txt"), "fc3d-回测.csv");
    EXPECT_EQ(form::CsvFileName("C:\\data\\draws.2024.csv"), "draws.2024-回测.csv");
    EXPECT_EQ(form::CsvFileName("noext"), "noext-回测.csv");
    EXPECT_EQ(form::CsvFileName("/tmp/.hidden"), ".hidden-回测.csv");
}

TEST(BacktestLayout, KeepsEveryControlInsideAndApart)
{
    // The minimum and default sizes are checked at 96 dpi, and a large screen at 144 dpi. A
    // failure names the control from its entry.
    for (const auto &[width, height, dpi] :
         {std::tuple{form::kBtMinWidth, form::kBtMinHeight, 96},
          std::tuple{form::kBtWidth, form::kBtHeight, 96}, std::tuple{1920, 1080, 144}})
        ExpectInsideAndApart(form::BacktestLayout(width, height, dpi), width, height,
                             [](std::size_t i) { return form::BtEntry(static_cast<TBtControl>(i)).name; });
}

} // namespace

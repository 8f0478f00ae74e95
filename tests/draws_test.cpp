// The program's draw history: its file read back exactly or refused naming
// the line, imports merged or refused whole, and the issues it lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ansicodec.h"
#include "draws.h"

namespace vostrel {
namespace {

const std::string kHead = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";

// "issue:ddd" or "issue:ddd@date", blank-separated, as the tables write draws.
TDraws Draws(const std::string &described)
{
    TDraws draws;
    std::istringstream in(described);
    for (std::string word; in >> word;) {
        TDrawEntry &e = draws.entries.emplace_back();
        const std::size_t colon = word.find(':'), at = word.find('@');
        e.issue = word.substr(0, colon);
        e.number = std::stoll(e.issue);
        e.draw = std::stoi(word.substr(colon + 1, 3));
        if (at != std::string::npos)
            e.date = word.substr(at + 1);
    }
    return draws;
}

std::string Describe(const TDraws &draws)
{
    std::string out;
    for (const TDrawEntry &e : draws.entries) {
        out += (out.empty() ? "" : " ") + e.issue + ':' + CandidateText(e.draw);
        if (!e.date.empty())
            out += '@' + e.date;
    }
    return out;
}

// An ASCII text as a spreadsheet saves it in UTF-16, with its byte order mark.
std::string Utf16(std::string_view ascii, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

struct ReadCase {
    const char *name;
    std::string bytes;
    const char *draws; // as Describe writes them, when read
    const char *error; // UTF-8, a part of the error; empty when read
};

class DrawsFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DrawsFile, ReadsEveryLineOrRefusesTheFileNamingTheLine)
{
    const ReadCase &c = GetParam();
    const TDrawsRead read = ReadDraws(c.bytes);
    if (*c.error) {
        EXPECT_NE(AnsiToUtf8(read.error).find(c.error), std::string::npos) << AnsiToUtf8(read.error);
        EXPECT_TRUE(read.draws.entries.empty()) << "nothing partial";
        return;
    }
    ASSERT_TRUE(read.Ok()) << AnsiToUtf8(read.error);
    EXPECT_EQ(Describe(read.draws), c.draws);
    // What is written is read back as the same draws, and written alike again.
    const std::string written = WriteDraws(read.draws);
    EXPECT_EQ(Describe(ReadDraws(written).draws), c.draws);
    EXPECT_EQ(WriteDraws(ReadDraws(written).draws), written);
    // Read straight into a history, the file gives what the list gives.
    const TDrawsHistoryRead direct = ReadDrawsHistory(c.bytes);
    ASSERT_TRUE(direct.Ok()) << AnsiToUtf8(direct.error);
    const THistory viaList = HistoryOfDraws(read.draws);
    ASSERT_EQ(direct.history.draws.size(), viaList.draws.size());
    for (std::size_t i = 0; i < viaList.draws.size(); ++i) {
        EXPECT_EQ(direct.history.draws[i].number, viaList.draws[i].number);
        EXPECT_EQ(direct.history.Date(direct.history.draws[i]), viaList.Date(viaList.draws[i]));
    }
    EXPECT_EQ(direct.history.gapBefore, viaList.gapBefore);
    EXPECT_EQ(WriteDraws(direct.history), written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawsFile,
    ::testing::Values(
        ReadCase{"Empty", "", "", ""}, ReadCase{"HeaderOnly", kHead, "", ""},
        ReadCase{"AsWritten", kHead + "2026223,2026-08-19,058\r\n2026224,,581\r\n",
                 "2026223:058@2026-08-19 2026224:581", ""},
        // A hand edit: no mark, LF, lines out of order, a blank line, another date form.
        ReadCase{"HandEdited", "期号,开奖日期,开奖号码\n02358,2002/12/31,999\n\n00001, 2000年1月2日 ,000\n",
                 "2000001:000@2000-01-02 2002358:999@2002-12-31", ""},
        ReadCase{"NoHeader", "2026224,,581\r\n", "2026224:581", ""},
        ReadCase{"ShortDraw", kHead + "2026223,,058\r\n2026224,2026-08-20,58\r\n", "",
                 "第 3 行无法读取：开奖号码“58”不是三位数（这一行：“2026224,2026-08-20,58”）"},
        ReadCase{"Columns", kHead + "2026224,581\r\n", "", "第 2 行无法读取：应有 3 列"},
        ReadCase{"NoIssue", kHead + "x1,,581\r\n", "", "期号“x1”不是期号"},
        // Issue 0 is refused on entry too (MergeDraws), so no file the program wrote holds it.
        ReadCase{"IssueOfZeros", kHead + "000,,581\r\n", "", "第 2 行无法读取：期号不能是 0"},
        ReadCase{"NoDay", kHead + "2026224,2026-02-30,581\r\n", "", "开奖日期“2026-02-30”不是日期"},
        ReadCase{"Twice", kHead + "2026224,,581\r\n2026225,,000\r\n02026224,,581\r\n", "",
                 "第 4 行无法读取：第 02026224 期与第 2 行重复"},
        ReadCase{"NotUtf8", kHead + "2026224,\xB6\xFE,581\r\n", "", "（这一行：“2026224,??,581”）"},
        // Saved again by an editor or a spreadsheet: read like any history.
        ReadCase{"Gbk",
                 "\xC6\xDA\xBA\xC5,\xBF\xAA\xBD\xB1\xC8\xD5\xC6\xDA,"
                 "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\r\n2026224,,581\r\n",
                 "2026224:581", ""},
        ReadCase{"GbkErrorReadable", "\xC6\xDA\xBA\xC5,\xBA\xC5\xC2\xEB\n2026224,\xB6\xFE,581\n", "",
                 "开奖日期“二”不是日期"},
        ReadCase{"Utf16LittleEndian", Utf16("2026001,,581\r", false), "2026001:581", ""},
        ReadCase{"Utf16BigEndian", Utf16("2026001,,581", true), "2026001:581", ""},
        ReadCase{"CrOnly", "期号,开奖日期,开奖号码\r2026001,,111\r2026002,,222\r", "2026001:111 2026002:222",
                 ""},
        // One draw is never kept under both widths of its issue.
        ReadCase{"FiveDigitsWidened", kHead + "26001,,111\r\n2026002,,222\r\n", "2026001:111 2026002:222",
                 ""},
        ReadCase{"BothWidthsRefused", kHead + "2026001,,111\r\n26001,,111\r\n", "",
                 "第 3 行无法读取：第 2026001 期与第 2 行重复"},
        ReadCase{"HeaderWithoutItsWords", "issue,date,draw\r\n2026001,,111\r\n", "",
                 "第 1 行无法读取：期号“issue”"},
        ReadCase{"YearZero", kHead + "2026001,0000-02-29,111\r\n", "2026001:111@0000-02-29", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct MergeCase {
    const char *name;
    const char *have, *from;
    const char *after; // as Describe writes them; the draws as they were on an error
    int added, skipped;
    const char *error;
};

class DrawsMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DrawsMerge, AddsWhatIsNewSkipsWhatIsThereAndRefusesAnotherDraw)
{
    const MergeCase &c = GetParam();
    TDraws draws = Draws(c.have);
    const TDrawsMerge merge = MergeDraws(draws, Draws(c.from));
    EXPECT_EQ(AnsiToUtf8(merge.error), c.error);
    EXPECT_EQ(Describe(draws), c.after);
    EXPECT_EQ(merge.added, c.added);
    EXPECT_EQ(merge.skipped, c.skipped);
    // Merged straight into the file's text: the same counts, the same draws.
    const TDraws from = Draws(c.from);
    if (!std::is_sorted(from.entries.begin(), from.entries.end(),
                        [](const TDrawEntry &x, const TDrawEntry &y) { return x.number < y.number; }))
        return;
    std::string text;
    const TDrawsMerge written = MergeDrawsText(HistoryOfDraws(Draws(c.have)), from, text);
    EXPECT_EQ(AnsiToUtf8(written.error), c.error);
    EXPECT_EQ(written.added, c.added);
    EXPECT_EQ(written.skipped, c.skipped);
    if (c.added > 0)
        EXPECT_EQ(Describe(ReadDraws(text).draws), c.after);
    else
        EXPECT_EQ(text, "") << "nothing to write";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawsMerge,
    ::testing::Values(MergeCase{"IntoNothing", "", "2:222 1:111", "2:222 1:111", 2, 0, ""},
                      MergeCase{"Between", "2:222 5:555", "1:111 3:333 4:444 6:666",
                                "1:111 2:222 3:333 4:444 5:555 6:666", 4, 0, ""},
                      // What is kept is never changed by an import, its date included.
                      MergeCase{"Skipped", "1:111@2026-01-01 2:222",
                                "1:111@2026-01-09 2:222@2026-01-02 3:333", "1:111@2026-01-01 2:222 3:333", 1,
                                2, ""},
                      MergeCase{"Conflict", "2:222 3:333 5:555", "1:111 2:223 4:444", "2:222 3:333 5:555", 0,
                                0, "第 2 期已有开奖号码 222，新给的却是 223"},
                      MergeCase{"ConflictInTheImport", "", "1:111 1:112", "", 0, 0,
                                "第 1 期已有开奖号码 111，新给的却是 112"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Draws, RemovesOnlyADrawHeld)
{
    TDraws draws = Draws("1:111 2:222 3:333");
    EXPECT_TRUE(RemoveDraw(draws, 2));
    EXPECT_FALSE(RemoveDraw(draws, 2));
    EXPECT_FALSE(RemoveDraw(draws, 9));
    EXPECT_EQ(Describe(draws), "1:111 3:333");
}

struct GapCase {
    const char *name;
    const char *draws;
    const char *gaps; // "first-last×count", blank-separated
    long long missing;
};

class DrawsGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(DrawsGaps, NamesTheMissingIssuesByTheReadersYearTurn)
{
    const GapCase &c = GetParam();
    const TDrawsCheck check = CheckDraws(Draws(c.draws));
    std::string gaps;
    for (const TDrawsGap &g : check.gaps)
        gaps += (gaps.empty() ? "" : " ") + g.first + '-' + g.last + "x" + std::to_string(g.count);
    EXPECT_EQ(gaps, c.gaps);
    EXPECT_EQ(check.missing, c.missing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawsGaps,
    ::testing::Values(
        GapCase{"None", "2026001:111 2026002:222", "", 0},
        GapCase{"InAYear", "2026001:111 2026005:222 2026006:333 2026008:444",
                "2026002-2026004x3 2026007-2026007x1", 4},
        GapCase{"YearTurn", "2025358:111 2026001:222", "", 0},
        GapCase{"NewYearsFirstMissing", "2025358:111 2026004:222", "2026001-2026003x3", 3},
        GapCase{"OldYearCutShort", "2025200:111 2026001:222", "2025201-2025201x1", 1},
        GapCase{"BothYears", "2025200:111 2026003:222", "2025201-2026002x3", 3},
        GapCase{"TwoDigitYears", "25358:111 26002:222", "26001-26001x1", 1},
        GapCase{"DatesApart", "2025358:111@2025-12-01 2026001:222@2026-02-01", "2025359-2025359x1", 1},
        GapCase{"PlainNumbers", "7:111 10:222", "8-9x2", 2},
        // A year that reached issue 300 may have ended there; 299 did not.
        GapCase{"YearEndsAt300", "2025300:111 2026001:222", "", 0},
        GapCase{"YearCutAt299", "2025299:111 2026001:222", "2025300-2025300x1", 1},
        // Each year without any draw counts the 300 issues a year holds at least.
        GapCase{"TwoMissingYears", "2019358:111 2022003:222", "2020001-2022002x602", 602},
        GapCase{"MissingYearToItsFirst", "2019358:111 2021001:222", "2020001-2020300x300", 300},
        GapCase{"MissingYearsAndCutShort", "2019200:111 2022001:222", "2019201-2021300x601", 601}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Draws, CheckNamesTheEnds)
{
    const TDrawsCheck check = CheckDraws(Draws("2026222:000@2026-08-18 2026224:581"));
    EXPECT_EQ(check.draws, 2);
    EXPECT_EQ(check.firstIssue, "2026222");
    EXPECT_EQ(check.lastIssue, "2026224");
    EXPECT_EQ(check.lastDate, "");
    EXPECT_EQ(CheckDraws({}).draws, 0);
}

TEST(Draws, AnImportedHistoryKeepsItsDatesAsDays)
{
    const THistoryResult read =
        ReadHistory("2026224 2026年8月20日 5 8 1\n2026225 20260821 079\n2026226 2026-13-45 000\n");
    ASSERT_TRUE(read.Ok()) << AnsiToUtf8(read.error);
    EXPECT_EQ(Describe(DrawsOfHistory(read.history)),
              "2026224:581@2026-08-20 2026225:079@2026-08-21 2026226:000");
    // And the file's draws are read by the back-test as the file itself is.
    const TDraws draws = DrawsOfHistory(read.history);
    const THistory history = HistoryOfDraws(draws);
    const THistory direct = ReadHistory(WriteDraws(draws)).history;
    ASSERT_EQ(history.draws.size(), 3u);
    EXPECT_EQ(history.dates, direct.dates);
    EXPECT_EQ(history.gapBefore, direct.gapBefore);
    EXPECT_TRUE(HistoryOfDraws({}).draws.empty());
}

} // namespace
} // namespace vostrel

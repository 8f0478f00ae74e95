// Draw histories as players have them: one table of files, from each export
// layout to the errors that must stop a read.
#include <gtest/gtest.h>

#include "ansicodec.h"
#include "history.h"

namespace vostrel {
namespace {

struct HistoryCase {
    const char *name;
    std::string bytes;
    const char *draws; // "issue:ddd" or "issue:ddd@date", ascending; empty for an error
    int gaps;
    const char *error; // UTF-8; a part of the error text
};

// The draws as one line, dates as raw bytes.
std::string Describe(const THistory &history)
{
    std::string out;
    for (const TDraw &d : history.draws) {
        if (!out.empty())
            out += ' ';
        out += d.issue + ':' + CandidateText(d.digits[0] * 100 + d.digits[1] * 10 + d.digits[2]);
        if (!d.date.empty())
            out += '@' + d.date;
    }
    return out;
}

class HistoryFormats : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryFormats, ReadsDrawsInIssueOrderOrRefusesTheFile)
{
    const HistoryCase &c = GetParam();
    const THistoryResult result = ReadHistory(c.bytes);
    if (*c.error) {
        EXPECT_NE(AnsiToUtf8(result.error).find(c.error), std::string::npos) << AnsiToUtf8(result.error);
        EXPECT_TRUE(result.history.draws.empty()) << "nothing partial";
        return;
    }
    ASSERT_TRUE(result.Ok()) << AnsiToUtf8(result.error);
    EXPECT_EQ(Describe(result.history), c.draws);
    EXPECT_EQ(result.history.gaps, c.gaps);
    ASSERT_EQ(result.history.gapBefore.size(), result.history.draws.size());
    EXPECT_EQ(std::count(result.history.gapBefore.begin(), result.history.gapBefore.end(), true), c.gaps);
}

const std::string kJsonResult =
    R"j({"state":0,"result":[{"code":"2023118","date":"2023-10-15(日)","red":"0,7,3"},)j"
    R"j({"code":"2023117","date":"2023-10-14(六)","red":"5,8,1","sales":"1"}]})j";
const std::string kJsonList = R"j({"value":{"list":[{"lotteryDrawNum":"23180","lotteryDrawResult":"0 7 9",)j"
                              R"j("lotteryDrawTime":"2023-07-27"},{"lotteryDrawNum":"23179",)j"
                              R"j("lotteryDrawResult":"1 1 2","lotteryDrawTime":"2023-07-26"}]}})j";

INSTANTIATE_TEST_SUITE_P(
    Table, HistoryFormats,
    ::testing::Values(
        HistoryCase{"ExportWithTestDrawAndSales",
                    "2002001 2002-01-01 0 7 3 5 2 6 2 2 0 0 0 0 0 0 0\n2002002 2002-01-02 1 2 3 4 4 4 9\n",
                    "2002001:073@2002-01-01 2002002:123@2002-01-02", 0, ""},
        HistoryCase{"DrawAsOneField", "2024123 581\n", "2024123:581", 0, ""},
        HistoryCase{"CsvDrawAsOneField", "2024123,581", "2024123:581", 0, ""},
        HistoryCase{"ThreeDigitFields", "2024123 5 8 1", "2024123:581", 0, ""},
        HistoryCase{"CsvDateAndDigits", "2024123,2024-05-08,5,8,1\n", "2024123:581@2024-05-08", 0, ""},
        HistoryCase{"CsvDigits", "2024123,5,8,1\n", "2024123:581", 0, ""},
        HistoryCase{"CsvEmptyDateColumn", "2024123,,581,x\n", "2024123:581", 0, ""},
        HistoryCase{"QuotedCommaDraw", "2024123,\"5,8,1\"\n", "2024123:581", 0, ""},
        HistoryCase{"QuotedBlankDraw", "\"2024123\",\"2024-05-08 21:15\",\"5 8 1\"\n",
                    "2024123:581@2024-05-08 21:15", 0, ""},
        HistoryCase{"TabSeparated", "2024123\t2024-05-08\t581\t7\n", "2024123:581@2024-05-08", 0, ""},
        HistoryCase{
            "Utf8BomHeaderAndCrlf",
            "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n2024001,2024-01-01,123\r\n2024002,2024-01-02,456\r\n",
            "2024001:123@2024-01-01 2024002:456@2024-01-02", 0, ""},
        HistoryCase{"GbkHeaderAndDate", // 期号 日期 号码 / 2024年1月1日
                    "\xC6\xDA\xBA\xC5 \xC8\xD5\xC6\xDA \xBA\xC5\xC2\xEB\n2024001 2024\xC4\xEA"
                    "1\xD4\xC2"
                    "1\xC8\xD5 1 2 3\n",
                    "2024001:123@2024\xC4\xEA"
                    "1\xD4\xC2"
                    "1\xC8\xD5",
                    0, ""},
        HistoryCase{"NewestFirst", "2024003 333\n2024002 222\n2024001 111\n",
                    "2024001:111 2024002:222 2024003:333", 0, ""},
        HistoryCase{"BlankAndCommentLines", "\n# saved 2024-05-09\n  \n2024001 111\n\n#x\n2024002 222",
                    "2024001:111 2024002:222", 0, ""},
        HistoryCase{"LoneCarriageReturns", "2024001 111\r2024002 222\r", "2024001:111 2024002:222", 0, ""},
        HistoryCase{"DuplicateCountsOnce", "2024001 111\n2024002 222\n2024001 1 1 1\n",
                    "2024001:111 2024002:222", 0, ""},
        HistoryCase{"MissingDrawIsAGap", "2024001 111\n2024003 333\n2024004 444\n",
                    "2024001:111 2024003:333 2024004:444", 1, ""},
        HistoryCase{"YearRollover", "2002357 111\n2002358 222\n2003001 333\n2003003 444\n",
                    "2002357:111 2002358:222 2003001:333 2003003:444", 1, ""},
        HistoryCase{"ShortYearRollover", "02358 111\n03001 222\n99358 333\n00001 444\n",
                    "00001:444 02358:111 03001:222 99358:333", 2, ""},
        HistoryCase{"NoRolloverForOtherWidths", "1999 111\n2001 222\n", "1999:111 2001:222", 1, ""},
        HistoryCase{"JsonResultList", kJsonResult, "2023117:581@2023-10-14(六) 2023118:073@2023-10-15(日)", 0,
                    ""},
        HistoryCase{"JsonValueList", kJsonList, "23179:112@2023-07-26 23180:079@2023-07-27", 0, ""},
        // Errors: nothing partial, the line named and shown.
        HistoryCase{"Conflict", "2024001 111\n2024002 222\n2024001 112\n", "", 0,
                    "第 1 行与第 3 行同为第 2024001 期，开奖号码却不同"},
        HistoryCase{"UnreadableDraw", "2024001 111\n2024002 12x\n", "", 0, "第 2 行无法读取：2024002 12x"},
        HistoryCase{"UnreadableAfterDraws", "2024001 111\nnext page\n", "", 0, "第 2 行无法读取：next page"},
        HistoryCase{"BrokenFirstDrawIsNoHeader", "2024001 58\n2024002 222\n", "", 0, "第 1 行无法读取"},
        HistoryCase{"FourDigitsAreNoDraw", "2024001 5812\n", "", 0, "第 1 行无法读取"},
        HistoryCase{"UnclosedQuote", "2024001,\"5,8,1\n", "", 0, "第 1 行无法读取"},
        HistoryCase{"Utf8LineShownAsAscii", "2024001 111\n2024002 二零二\n", "", 0,
                    "第 2 行无法读取：2024002 ??"},
        HistoryCase{"ControlBytesShownAsQuestionMarks", std::string("2024001 111\n2024002 \x1b[2J\0\n", 26),
                    "", 0, "第 2 行无法读取：2024002 ?[2J?"},
        HistoryCase{"OnlyAHeader", "期号 号码\n", "", 0, "没有找到开奖号码"},
        HistoryCase{"Empty", "", "", 0, "没有找到开奖号码"},
        HistoryCase{"BrokenJson", R"j({"result":[{"code":"1")j", "", 0, "不是有效的 JSON"},
        HistoryCase{"JsonWithoutList", R"j({"result":{}})j", "", 0, "JSON 中没有开奖列表"},
        HistoryCase{"JsonBadRecord", R"j({"result":[{"code":"2023118","red":"0,7"}]})j", "", 0,
                    "第 1 条开奖记录无法读取：{\"code\":\"2023118\",\"red\":\"0,7\"}"},
        HistoryCase{"JsonConflict",
                    R"j({"result":[{"code":"2023118","red":"0,7,3"},{"code":"2023118","red":"0,7,4"}]})j", "",
                    0, "第 1 条与第 2 条开奖记录同为第 2023118 期"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(History, LongLinesAreShownCut)
{
    const THistoryResult result = ReadHistory("2024001 111\n2024002 " + std::string(100000, 'z') + "\n");
    ASSERT_FALSE(result.Ok());
    EXPECT_LT(result.error.size(), 200u);
    EXPECT_EQ(result.error.substr(result.error.size() - 3), "...");
}

} // namespace
} // namespace vostrel

// Draw histories as players have them: one table of files, from each export
// layout to the errors that must stop a read.
#include <gtest/gtest.h>

#include <optional>

#include "ansicodec.h"
#include "history.h"

namespace vostrel {
namespace {

// One row of the parameterized table. name becomes the test's name through the lambda given to
// each INSTANTIATE_TEST_SUITE_P, bytes go to ReadHistory unchanged, and the other three fields are
// what the read must give. A case whose error text is empty expects a successful read; any other
// error text expects a refusal.
struct HistoryCase {
    const char *name;
    // A std::string rather than a C string, so a case can hold NUL bytes and UTF-16 output. The
    // NUL cases build it with an explicit length, such as std::string(..., 26), so the embedded
    // NUL is kept.
    std::string bytes;
    // Compared as a whole with Describe's output, so the order, spacing and date bytes must match
    // exactly, not just the set of draws.
    const char *draws; // "issue:ddd" or "issue:ddd@date", ascending; empty for an error
    // Checked twice: against history.gaps and against the number of true flags in gapBefore. A
    // case with one missing issue (2024001, then 2024003) counts 1.
    int gaps;
    // Only a part of the message: the test searches for it in the UTF-8 form of result.error, so
    // the exact wording around it can change without breaking the case.
    const char *error; // UTF-8; a part of the error text
};

// The draws as one line, dates as raw bytes.
std::string Describe(const THistory &history)
{
    // Builds the space-separated line the table's draws field is written in, one issue:ddd or
    // issue:ddd@date per draw, in the order the history holds them.
    std::string out;
    for (const TDraw &d : history.draws) {
        // Puts a separator before every draw except the first, so the line has no leading or
        // trailing space.
        if (!out.empty())
            out += ' ';
        // Joins the three digits into one number before formatting: digits 5, 8, 1 become 581. The
        // table expects digits 0, 7, 3 to print as 073, so the leading zero has to come from
        // CandidateText.
        out += THistory::Issue(d) + ':' + CandidateText(d.digits[0] * 100 + d.digits[1] * 10 + d.digits[2]);
        // Adds a date only when the draw kept one. This is why rows read without a date column
        // have no '@'. The date bytes are copied as stored, so GBK dates compare byte for byte
        // with the table's escaped strings.
        if (d.dateSize > 0)
            out += '@' + std::string(history.Date(d));
    }
    return out;
}

// Text as a Windows editor saves it for "Unicode": UTF-16, the byte order
// mark (if any) given as U+FEFF.
std::string Utf16(std::u16string_view text, bool bigEndian)
{
    // Encodes each UTF-16 code unit as two bytes. For example, U+FEFF becomes FE FF big-endian and
    // FF FE little-endian, and '2' (U+0032) little-endian becomes 32 00. A character past the
    // basic plane is already two units in a u16 literal, so its surrogate pair is written like any
    // other two units.
    std::string out;
    for (char16_t unit : text) {
        // The casts keep only 8 bits of each half, so the unit's two bytes can sit in a
        // std::string.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// Has no setup or state of its own. It exists so that both case tables run through the one TEST_P
// below.
class HistoryFormats : public ::testing::TestWithParam<HistoryCase> {};

// Each case either reads every draw in ascending issue order with the expected gaps, or is refused
// with an error that quotes the offending line or record.
TEST_P(HistoryFormats, ReadsDrawsInIssueOrderOrRefusesTheFile)
{
    const HistoryCase &c = GetParam();
    const THistoryResult result = ReadHistory(c.bytes);
    // The first character decides the branch, so any non-empty error text makes this a refusal
    // case.
    if (*c.error) {
        // The error arrives in the ANSI code page and is converted before the search. The streamed
        // message prints the whole converted error when the expected part is absent.
        EXPECT_NE(AnsiToUtf8(result.error).find(c.error), std::string::npos) << AnsiToUtf8(result.error);
        // A refusal must drop every draw, including those on lines read before the bad one. The
        // UnreadableDraw case, for instance, has a good first line.
        EXPECT_TRUE(result.history.draws.empty()) << "nothing partial";
        // Stops here so the success checks below never run on a refused file.
        return;
    }
    // ASSERT rather than EXPECT: on a refused file, Describe and the gap checks would only add
    // noise, so the test stops with the error text instead.
    ASSERT_TRUE(result.Ok()) << AnsiToUtf8(result.error);
    EXPECT_EQ(Describe(result.history), c.draws);
    EXPECT_EQ(result.history.gaps, c.gaps);
    // gapBefore holds one flag per draw. Asserting equal sizes first makes the count on the next
    // line mean gaps between these draws.
    ASSERT_EQ(result.history.gapBefore.size(), result.history.draws.size());
    // Ties the per-draw flags to the total: the number of true flags must equal both history.gaps
    // and the case's expectation.
    EXPECT_EQ(std::count(result.history.gapBefore.begin(), result.history.gapBefore.end(), true), c.gaps);
}

// Newest record first, with digits comma-separated in "red" and a weekday in parentheses after the
// date. The extra "sales" member is expected to be ignored, and the two records come out in
// ascending order: 2023117 before 2023118.
const std::string kJsonResult =
    R"j({"state":0,"result":[{"code":"2023118","date":"2023-10-15(日)","red":"0,7,3"},)j"
    R"j({"code":"2023117","date":"2023-10-14(六)","red":"5,8,1","sales":"1"}]})j";
// A second JSON shape, value.list, with five-digit issues, space-separated digits and its own
// member names. The expected output again sorts the newest-first records into ascending order.
const std::string kJsonList = R"j({"value":{"list":[{"lotteryDrawNum":"23180","lotteryDrawResult":"0 7 9",)j"
                              R"j("lotteryDrawTime":"2023-07-27"},{"lotteryDrawNum":"23179",)j"
                              R"j("lotteryDrawResult":"1 1 2","lotteryDrawTime":"2023-07-26"}]}})j";

// The lines players copy from result pages and chats: each read as the draw
// it names, or refused quoting it as typed.
INSTANTIATE_TEST_SUITE_P(
    Pasted, HistoryFormats,
    ::testing::Values(
        HistoryCase{"LotteryNameFirst", "福彩3D第2026226期 开奖号码：5 8 2\n", "2026226:582", 0, ""},
        HistoryCase{"LabelRightAfterIssue", "第2026227期开奖号码：582\n", "2026227:582", 0, ""},
        HistoryCase{"FullWidthDigits", "第２０２６２２８期 开奖号码：５８２\n", "2026228:582", 0, ""},
        HistoryCase{"DateFirst", "2026-08-20 第2026229期 5 8 2\n", "2026229:582@2026-08-20", 0, ""},
        HistoryCase{"TrialNumberBeforeTheDraw", "第2026230期 试机号：111 开奖号码：456\n", "2026230:456", 0,
                    ""},
        HistoryCase{"TrialNumberUnlabelledDraw", "第2026230期 试机号：111 456\n", "2026230:456", 0, ""},
        HistoryCase{"TableCells", "<tr><td>2026231</td><td>2026-08-25</td><td>7 8 9</td></tr>\n",
                    "2026231:789@2026-08-25", 0, ""},
        HistoryCase{"TableAroundCells",
                    "<table>\n<tr><th>期号</th><th>开奖号码</th></tr>\n"
                    "<tr><td>2026231</td><td>789</td></tr>\n</table>\n",
                    "2026231:789", 0, ""},
        HistoryCase{"Brackets", "【福彩3D】第2026232期 开奖号码 321\n", "2026232:321", 0, ""},
        HistoryCase{"NoDot", "NO.2026233 654\n", "2026233:654", 0, ""},
        HistoryCase{"NoBreakSpaceFirst", "\xC2\xA0第2026234期 987\n", "2026234:987", 0, ""},
        HistoryCase{"EmojiFirst", "🎉 第2026235期 开奖号码：012\n", "2026235:012", 0, ""},
        HistoryCase{"GbkLine",
                    "\xB5\xDA"
                    "2026236"
                    "\xC6\xDA \xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\xA3\xBA\xA3\xB5 8 2\n",
                    "2026236:582", 0, ""},
        // What draws list prints is read back.
        HistoryCase{"AsListed", "第 2026237 期  2026-08-20  582\n第 2026238 期              079\n",
                    "2026237:582@2026-08-20 2026238:079", 0, ""},
        // The newest draw first, in a shape not read: refused, never taken for a header.
        HistoryCase{"FirstLineNotRead", "🎉 第2026239期 开奖号码：58\n2026238 079\n", "", 0,
                    "第 1 行无法读取：? 第2026239期 开奖号码：58"},
        HistoryCase{"TrialNumberAlone", "第2026240期 试机号：111\n", "", 0,
                    "第 1 行无法读取：第2026240期 试机号：111"},
        HistoryCase{"FourDigits", "NO.2026241 5821\n", "", 0, "第 1 行无法读取：NO.2026241 5821"},
        HistoryCase{"SignedIssueStaysATypo", "2026241 111\n-2026242 222\n", "", 0,
                    "第 2 行无法读取：-2026242 222"}),
    [](const auto &info) { return std::string(info.param.name); });

// Whole files: export columns, CSV quoting, headers, encodings, year turns, JSON and refusals.
// Several expectations are worked out. The nesting count is 1 for the outer object, 2 for the
// result array, 3 for the record, plus the brackets, so 61 brackets make 64 levels (read) and 62
// make 65 (refused). ShortYearRollover lists 00001 last but expects it first, with 2 gaps.
// DuplicateCountsOnce treats 1 1 1 and 111 as the same draw, while Conflict names both lines of a
// differing pair.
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
        // A year turn is only a turn when it can be one; each of these is one gap.
        HistoryCase{"JumpOverAWholeYear", "2001358 111\n2003001 222\n", "2001358:111 2003001:222", 1, ""},
        HistoryCase{"RolloverOntoALaterIssue", "2002358 111\n2003005 222\n", "2002358:111 2003005:222", 1,
                    ""},
        HistoryCase{"RolloverFromIssueZero", "2002000 111\n2003001 222\n", "2002000:111 2003001:222", 1, ""},
        HistoryCase{"YearEndingEarlyIsNoTurn", "2024299 111\n2025001 222\n", "2024299:111 2025001:222", 1,
                    ""},
        HistoryCase{"ShortYearIsATurn", "2020313 111\n2021001 222\n", "2020313:111 2021001:222", 0, ""},
        HistoryCase{"DatesCloseMakeATurn", "2024358 2024-12-30 111\n2025001 2025-01-02 222\n",
                    "2024358:111@2024-12-30 2025001:222@2025-01-02", 0, ""},
        HistoryCase{"DatesAYearApartAreAGap", "2024350 2024-12-20 111\n2025001 2026-01-02 222\n",
                    "2024350:111@2024-12-20 2025001:222@2026-01-02", 1, ""},
        HistoryCase{"DatesInOtherLayouts", // 2024年12月29日 in GBK, then a compact date
                    "2024356 2024\xC4\xEA"
                    "12\xD4\xC2"
                    "29\xC8\xD5 111\n2025001 20250118 222\n",
                    "2024356:111@2024\xC4\xEA"
                    "12\xD4\xC2"
                    "29\xC8\xD5 2025001:222@20250118",
                    0, ""},
        HistoryCase{"DatesTooFarApart", "2024356 2024/12/29 111\n2025001 2025/1/19 222\n",
                    "2024356:111@2024/12/29 2025001:222@2025/1/19", 1, ""},
        HistoryCase{"OneDateMissingFallsBackOnTheIssue", "2024358 2024-12-30 111\n2025001 222\n",
                    "2024358:111@2024-12-30 2025001:222", 0, ""},
        HistoryCase{"ShortYearRollover", "02358 111\n03001 222\n99358 333\n00001 444\n",
                    "00001:444 02358:111 03001:222 99358:333", 2, ""},
        HistoryCase{"NoRolloverForOtherWidths", "1999 111\n2001 222\n", "1999:111 2001:222", 1, ""},
        HistoryCase{"JsonResultList", kJsonResult, "2023117:581@2023-10-14(六) 2023118:073@2023-10-15(日)", 0,
                    ""},
        HistoryCase{"JsonValueList", kJsonList, "23179:112@2023-07-26 23180:079@2023-07-27", 0, ""},
        // Copied from result pages, and our own back-test CSV read back by its header.
        HistoryCase{"ResultPageLines",
                    "\xB5\xDA"
                    "2024123\xC6\xDA 5 8 1\n2024124期 581\n第2024125期 1 2 3\n",
                    "2024123:581 2024124:581 2024125:123", 0, ""},
        // The labels a result page puts before its fields, colons of either width.
        HistoryCase{"ResultPageLabels",
                    "第2026224期 开奖号码：5 8 1\n第2026225期 开奖日期:2026-08-21 开奖号码： 0 7 9\n"
                    "\xB5\xDA"
                    "2026226\xC6\xDA \xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\xA3\xBA"
                    "123\n2026227,号码:456\n",
                    "2026224:581 2026225:079@2026-08-21 2026226:123 2026227:456", 0, ""},
        HistoryCase{"LabelWithoutColon", "第2026224期 开奖号码5 8 1\n", "2026224:581", 0, ""},
        HistoryCase{
            "OwnBacktestCsv",
            "issue,date,previous,draw,kept,hit,cost,prize\n2024002,2024-01-02,123,051,183,1,366,1040\n"
            "2024003,2024-01-03,051,999,190,0,380,0\n",
            "2024002:051@2024-01-02 2024003:999@2024-01-03", 0, ""},
        HistoryCase{"HeaderNamingColumns", "Draw,x,ISSUE,Date\n581,x,2024123,2024-05-08\n",
                    "2024123:581@2024-05-08", 0, ""},
        // With no draw column named, the digits are found by their place.
        HistoryCase{"HeaderWithoutDrawColumnIsReadByPlace",
                    "期号,开奖日期,百位,十位,个位\n2024001,2024-01-01,5,8,1\n", "2024001:581@2024-01-01", 0,
                    ""},
        HistoryCase{"Utf16LittleEndianWithBom", Utf16(u"\uFEFF2024001 123\r\n2024002 456", false),
                    "2024001:123 2024002:456", 0, ""},
        HistoryCase{"Utf16BigEndianWithBomAndDate",
                    Utf16(u"\uFEFF期号 日期 号码\n2024001 2024年1月1日 123", true),
                    "2024001:123@2024年1月1日", 0, ""},
        // A character past the basic plane, its surrogate pair the file's last units.
        HistoryCase{"Utf16SurrogatePairAtTheEnd",
                    Utf16(u"\uFEFF号码 期号 日期\n123 2024001 2024-01-01😀", false), "2024001:123@2024-01-01😀",
                    0, ""},
        HistoryCase{"JsonNestedAsDeepAsAllowed", // 64 levels
                    R"j({"result":[{"code":"2023118","red":"0,7,3","x":)j" + std::string(61, '[') +
                        std::string(61, ']') + "}]}",
                    "2023118:073", 0, ""},
        // Errors: nothing partial, the line named and shown.
        HistoryCase{"Conflict", "2024001 111\n2024002 222\n2024001 112\n", "", 0,
                    "第 1 行与第 3 行同为第 2024001 期，开奖号码却不同"},
        HistoryCase{"UnreadableDraw", "2024001 111\n2024002 12x\n", "", 0, "第 2 行无法读取：2024002 12x"},
        HistoryCase{"UnreadableAfterDraws", "2024001 111\nnext page\n", "", 0, "第 2 行无法读取：next page"},
        HistoryCase{"BrokenFirstDrawIsNoHeader", "2024001 58\n2024002 222\n", "", 0, "第 1 行无法读取"},
        HistoryCase{"FourDigitsAreNoDraw", "2024001 5812\n", "", 0, "第 1 行无法读取"},
        HistoryCase{"UnclosedQuote", "2024001,\"5,8,1\n", "", 0, "第 1 行无法读取"},
        // Quoted as typed: the message is GBK, which holds every Chinese character.
        HistoryCase{"Utf8LineShownAsTyped", "2024001 111\n2024002 二零二\n", "", 0,
                    "第 2 行无法读取：2024002 二零二"},
        HistoryCase{"ControlBytesShownAsQuestionMarks", std::string("2024001 111\n2024002 \x1b[2J\0\n", 26),
                    "", 0, "第 2 行无法读取：2024002 ?[2J?"},
        HistoryCase{"OnlyAHeader", "期号 号码\n", "", 0, "没有找到开奖号码"},
        HistoryCase{"SignedIssueIsNoHeader", "-2024001 111\n2024002 222\n", "", 0,
                    "第 1 行无法读取：-2024001 111"},
        HistoryCase{"ResultPageLineIsNoHeader", "第2024001期 11\n2024002 222\n", "", 0, "第 1 行无法读取"},
        // A first line that names no column is no header but a line not read.
        HistoryCase{"HeaderNamesColumns", "福彩3D\n期号 号码\n2024001 111\n", "", 0,
                    "第 1 行无法读取：福彩3D"},
        HistoryCase{"NulIsNoBlank", std::string("2024001\0 111\n", 13), "", 0,
                    "第 1 行无法读取：2024001? 111"},
        HistoryCase{"Utf16WithoutBom", Utf16(u"2024001 123\n", false), "", 0, "没有字节顺序标记的 UTF-16"},
        // 开 is U+5F00: a NUL at the other place of its unit than ASCII's.
        HistoryCase{"Utf16WithoutBomHeaderHoldingNul", Utf16(u"期号,开奖号码\n2024001,123\n", true), "", 0,
                    "没有字节顺序标记的 UTF-16"},
        HistoryCase{"Utf16LittleEndianWithoutBomHeaderHoldingNul",
                    Utf16(u"期号,开奖号码\n2024001,123\n", false), "", 0, "没有字节顺序标记的 UTF-16"},
        HistoryCase{"LineTooLong", "2024001 111\n2024002 " + std::string(5000, ',') + "\n", "", 0,
                    "第 2 行太长"},
        HistoryCase{"BinaryShownAsQuestionMarks", // would pass for GBK characters
                    "2024001 111\n\xB5\xDA\x01\xC6\xDA\xD6\xD0\n", "", 0, "第 2 行无法读取：??????"},
        HistoryCase{"Empty", "", "", 0, "没有找到开奖号码"},
        HistoryCase{"BrokenJson", R"j({"result":[{"code":"1")j", "", 0, "不是有效的 JSON"},
        HistoryCase{"JsonNumberOutOfRange", R"j({"result":[{"code":1e999}]})j", "", 0,
                    "开奖数据中有超出范围的数字"},
        HistoryCase{"JsonWithoutList", R"j({"result":{}})j", "", 0, "JSON 中没有开奖列表"},
        HistoryCase{"JsonBadRecord",
                    R"j({"result":[{"code":"2023118","red":"0,7,3"}, { "code" : "2023119", "red":"0,7"}]})j",
                    "", 0, "第 2 条开奖记录无法读取：{ \"code\" : \"2023119\", \"red\":\"0,7\"}"},
        HistoryCase{"JsonBadRecordInValueList", R"j({"value":{"x":[1],"list":[{"lotteryDrawNum":"1"}]}})j",
                    "", 0, "第 1 条开奖记录无法读取：{\"lotteryDrawNum\":\"1\"}"},
        HistoryCase{
            "JsonLastMemberWinsAndNumbersAsIssues",
            R"j({"result":[{"code":"1","red":"x"}],"result":[{"code":2023118,"red":"0,7,3","date":null,"code":2023119}]})j",
            "2023119:073", 0, ""},
        HistoryCase{"JsonRecordThatIsNoObject", R"j({"result":[{"code":"2023118","red":"0,7,3"},[0, 0]]})j",
                    "", 0, "第 2 条开奖记录无法读取：[0, 0]"},
        HistoryCase{"JsonNegativeIssue", R"j({"result":[{"code":-2023118,"red":"0,7,3"}]})j", "", 0,
                    "第 1 条开奖记录无法读取"},
        HistoryCase{"JsonTooDeep", std::string(100000, '[') + std::string(100000, ']'), "", 0,
                    "嵌套超过 64 层"},
        HistoryCase{"JsonDeepInsideARecord",
                    R"j({"result":[{"code":"2023118","red":"0,7,3","x":)j" + std::string(70, '[') +
                        std::string(70, ']') + "}]}",
                    "", 0, "嵌套超过 64 层"},
        HistoryCase{"JsonOneLevelPastTheLimit", // 65 levels; 64 are read above
                    R"j({"result":[{"code":"2023118","red":"0,7,3","x":)j" + std::string(62, '[') +
                        std::string(62, ']') + "}]}",
                    "", 0, "嵌套超过 64 层"},
        HistoryCase{"JsonInGbk",
                    "{\"result\":[{\"code\":\"2023118\",\"date\":\"\xC8\xD5\",\"red\":\"0,7,3\"}]}", "", 0,
                    "不是 UTF-8 编码"},
        HistoryCase{"JsonConflict",
                    R"j({"result":[{"code":"2023118","red":"0,7,3"},{"code":"2023118","red":"0,7,4"}]})j", "",
                    0, "第 1 条与第 2 条开奖记录同为第 2023118 期"}),
    [](const auto &info) { return std::string(info.param.name); });

// The quoted part is 40 characters: the 8 of "2024002 " plus 32 'z', followed by "...". This
// 1008-byte line is refused as unreadable, not as too long, unlike the 5000-comma line in the
// LineTooLong case.
TEST(History, ShownLinesAreCutAtFortyCharacters)
{
    // The second line fails only because of its trailing letters, so the quote is the part that
    // gets shortened.
    const THistoryResult result = ReadHistory("2024001 111\n2024002 " + std::string(1000, 'z') + "\n");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(AnsiToUtf8(result.error), "第 2 行无法读取：2024002 " + std::string(32, 'z') + "...");
}

// DayOfDate counts days from 1970-01-01, which is day 0. 2024-03-01 is 19783: 54 years of 365 days
// plus 13 leap days give 19723 for 2024-01-01, then 31 + 29 days follow.
TEST(History, DatesNameTheirDay)
{
    struct DateCase {
        const char *text;
        std::optional<std::int64_t> day;
    };
    // The accepted cases show that a trailing time, a compact eight-digit form, a weekday in
    // parentheses and 年月日 all name the same day as the dashed form: 2024/2/29 21:15 and 20240229
    // both give 19782. 2023-02-29 (not a leap year), month 13, a two-digit year, a missing day and
    // nine digits give no day.
    const DateCase cases[] = {
        {"1970-01-01", 0},         {"2024-03-01", 19783},   {"2024/2/29 21:15", 19782}, {"20240229", 19782},
        {"2023-10-15(日)", 19645}, {"2024年3月1日", 19783}, {"2023-02-29", {}},         {"2024-13-01", {}},
        {"24-03-01", {}},          {"2024-3", {}},          {"202403011", {}},          {"", {}},
    };
    // Comparing optionals checks presence and value together, so a date that should be refused
    // fails if it yields any day. The streamed text names the failing input.
    for (const DateCase &c : cases)
        EXPECT_EQ(DayOfDate(c.text), c.day) << c.text;
}

} // namespace
} // namespace vostrel

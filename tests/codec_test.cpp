// The UTF-8 <-> GBK conversion every field and argument passes through.
#include <gtest/gtest.h>

#include "ansicodec.h"
#include "history.h"
#include "utf8.h"

namespace vostrel {
namespace {

struct CodecCase {
    const char *utf8;
    const char *gbk;
};

class ToAnsi : public ::testing::TestWithParam<CodecCase> {};

TEST_P(ToAnsi, ConvertsOrMarksWhatGbkLacks)
{
    EXPECT_EQ(Utf8ToAnsi(GetParam().utf8), GetParam().gbk);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToAnsi,
    ::testing::Values(CodecCase{"123", "123"}, CodecCase{"中", "\xD6\xD0"},
                      CodecCase{"缩水结果：", "\xCB\xF5\xCB\xAE\xBD\xE1\xB9\xFB\xA3\xBA"},
                      CodecCase{"€", "\x80"},         // code page 936 has the euro
                      CodecCase{"1😀2", "1?2"},        // outside GBK: one mark per character
                      CodecCase{"a\xD7\x90z", "a?z"}, // Hebrew letter
                      CodecCase{"\xFF\xFE"
                                "1",
                                "??1"},                   // not UTF-8 at all
                      CodecCase{"1\xE4\xB8", "1?"},       // cut-off sequence at the end
                      CodecCase{"\xED\xA0\x80", "???"})); // an encoded surrogate is invalid

// The one definition every reader of the program asks: the history and
// draws readers, the ledger, the conditions file and the command line's
// texts all take or refuse the same bytes as UTF-8.
struct Utf8Case {
    const char *name;
    std::string bytes;
    char32_t code;    // of the first character; 0 when refused
    bool cut = false; // a well-formed start the text ends in
};

class StrictUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(StrictUtf8, TakesOnlyWellFormedCharacters)
{
    const Utf8Case &c = GetParam();
    const TUtf8Char decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(decoded.code, c.code);
    EXPECT_EQ(decoded.length, c.code == 0 ? 0 : c.bytes.size());
    EXPECT_EQ(decoded.cut, c.cut);
    // Past the fast path for ASCII, at an offset that is no multiple of eight.
    const std::string text = "abcdefghi" + c.bytes + "z";
    EXPECT_EQ(FirstBadUtf8(text), c.code == 0 ? 9 : std::string::npos);
    EXPECT_EQ(IsUtf8(text), c.code != 0);
    // A JSON history must be UTF-8: the history reader asks the same question.
    const THistoryResult json =
        ReadHistory("{\"result\":[{\"code\":\"2023118\",\"red\":\"0,7,3\",\"x\":\"" + c.bytes + "\"}]}");
    EXPECT_EQ(json.Ok(), c.code != 0) << json.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrictUtf8,
    ::testing::Values(
        Utf8Case{"TwoBytes", "\xC3\xA9", U'\u00E9'}, Utf8Case{"ThreeBytes", "\xE4\xB8\xAD", U'\u4E2D'},
        Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", U'\U0001F600'},
        Utf8Case{"Largest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
        Utf8Case{"LastBeforeSurrogates", "\xED\x9F\xBF", U'\uD7FF'}, Utf8Case{"OverlongTwo", "\xC0\xAF", 0},
        Utf8Case{"OverlongThree", "\xE0\x80\xAF", 0}, Utf8Case{"OverlongFour", "\xF0\x80\x80\xAF", 0},
        Utf8Case{"HighSurrogate", "\xED\xA0\x80", 0}, Utf8Case{"LowSurrogate", "\xED\xBF\xBF", 0},
        Utf8Case{"PastU10FFFF", "\xF4\x90\x80\x80", 0}, Utf8Case{"NoSuchLead", "\xF5\x80\x80\x80", 0},
        Utf8Case{"LoneContinuation", "\x80", 0}, Utf8Case{"CutInTheMiddle", "\xE4\xB8", 0, true},
        Utf8Case{"CutAfterTheLead", "\xF0", 0, true}, Utf8Case{"BrokenContinuation", "\xE4\x41\xAD", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ToUtf8, RoundTripsGbkAndMarksBrokenBytes)
{
    EXPECT_EQ(AnsiToUtf8("\xD6\xD0"
                         "X"),
              "中X");
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi("杀二码：12 34")), "杀二码：12 34");
    EXPECT_EQ(AnsiToUtf8("1\x81"), "1?"); // a lead byte with nothing after it
    EXPECT_EQ(AnsiToUtf8("\x80"), "€");   // code page 936's euro; GB18030 has none there
    EXPECT_EQ(AnsiToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(ToAnsi, KeepsNulAndLongTexts)
{
    EXPECT_EQ(Utf8ToAnsi(std::string("中\0中", 7)), std::string("\xD6\xD0\0\xD6\xD0", 5));
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "中";
    EXPECT_EQ(Utf8ToAnsi(many).size(), 200000u);
}

} // namespace
} // namespace vostrel

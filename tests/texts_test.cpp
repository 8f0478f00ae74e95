// Integer conversion, draw parsing and the small text helpers.
#include <gtest/gtest.h>

#include <optional>

#include "numfilter.h"

namespace vostrel {
namespace {

// Pairs a text with what StrToInt must return for it; no value means the text is rejected.
struct IntCase {
    const char *text;
    std::optional<std::int32_t> value;
};

class IntegerConversion : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerConversion, AcceptsExactlyThePlatformForms)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Hex needs a $, x, X, 0x or 0X prefix, so a bare "1F" is rejected. Leading blanks are accepted
// but a tab is not, and one past either int32 end, in decimal or hex, is rejected rather than
// wrapped.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerConversion,
    ::testing::Values(IntCase{"123", 123}, IntCase{"007", 7}, IntCase{"  12", 12}, IntCase{"+12", 12},
                      IntCase{"-12", -12}, IntCase{"$1F", 31}, IntCase{"x1f", 31}, IntCase{"X1F", 31},
                      IntCase{"0x1", 1}, IntCase{"0X1a", 26}, IntCase{"2147483647", 2147483647},
                      IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                      IntCase{"$7FFFFFFF", 2147483647},
                      // Rejected: empty, only blanks, trailing text, lone signs and prefixes, overflow.
                      IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt}, IntCase{"12 ", std::nullopt},
                      IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt}, IntCase{"$", std::nullopt},
                      IntCase{"0x", std::nullopt}, IntCase{"x", std::nullopt}, IntCase{"1F", std::nullopt},
                      IntCase{"-$1", std::nullopt}, IntCase{"+-1", std::nullopt},
                      IntCase{"\t1", std::nullopt}, IntCase{"2147483648", std::nullopt},
                      IntCase{"-2147483649", std::nullopt}, IntCase{"$80000000", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}, IntCase{"1\xD6\xD0", std::nullopt}));

// digits is checked only for Accepted and badChar only for BadCharacter, so other cases leave them
// zero.
struct DrawCase {
    const char *text;
    TDrawParse::Status status;
    TPrevDigits digits;
    char badChar;
};

class DrawParsing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawParsing, AcceptsThreeDigitsAndNamesTheFirstBadCharacter)
{
    const DrawCase &c = GetParam();
    const TDrawParse parse = ParseDraw(c.text);
    ASSERT_EQ(parse.status, c.status) << '"' << c.text << '"';
    if (c.status == TDrawParse::Status::Accepted) {
        EXPECT_EQ(parse.digits, c.digits);
    }
    if (c.status == TDrawParse::Status::BadCharacter) {
        EXPECT_EQ(parse.badChar, c.badChar);
    }
}

using S = TDrawParse::Status;
// Each BadCharacter case is three bytes in a form the integer table accepts, and it names the
// first byte that is not a digit, so "0x1" names 'x'. The literal is split so that the hex escape
// does not swallow the following 1.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawParsing,
    ::testing::Values(DrawCase{"123", S::Accepted, {1, 2, 3}, 0}, DrawCase{"000", S::Accepted, {0, 0, 0}, 0},
                      DrawCase{"907", S::Accepted, {9, 0, 7}, 0}, DrawCase{"", S::NotThreeDigit, {}, 0},
                      DrawCase{"12", S::NotThreeDigit, {}, 0}, DrawCase{"1234", S::NotThreeDigit, {}, 0},
                      DrawCase{"abc", S::NotThreeDigit, {}, 0}, DrawCase{"12 ", S::NotThreeDigit, {}, 0},
                      DrawCase{"   ", S::NotThreeDigit, {}, 0},
                      DrawCase{"\xD6\xD0"
                               "1",
                               S::NotThreeDigit,
                               {},
                               0},
                      DrawCase{" 12", S::BadCharacter, {}, ' '}, DrawCase{"-12", S::BadCharacter, {}, '-'},
                      DrawCase{"+12", S::BadCharacter, {}, '+'}, DrawCase{"$1F", S::BadCharacter, {}, '$'},
                      DrawCase{"x1F", S::BadCharacter, {}, 'x'}, DrawCase{"0x1", S::BadCharacter, {}, 'x'},
                      DrawCase{"1$F", S::NotThreeDigit, {}, 0}));

TEST(DrawParsing, ErrorTextNamesTheCharacterAndGetsTheDisplayFullStop)
{
    // The error text starts with the bad character in single quotes and a blank; the display form
    // adds only a full stop.
    const TDrawParse parse = ParseDraw("-12");
    const std::string expected =
        "'-' \xB2\xBB\xCA\xC7\xD2\xBB\xB8\xF6\xD3\xD0\xD0\xA7\xB5\xC4\xD5\xFB\xD0\xCE\xD6\xB5";
    EXPECT_EQ(parse.ErrorText(), expected);
    EXPECT_EQ(ErrorDisplayText(parse.ErrorText()), expected + ".");
}

TEST(ErrorDisplayText, AddsAFullStopOnlyAfterBytesAboveIt)
{
    // A full stop is added only when the last byte sorts above '.', so '/' gets one, '.' and '-'
    // do not, and empty text stays empty.
    EXPECT_EQ(ErrorDisplayText("abc"), "abc.");
    EXPECT_EQ(ErrorDisplayText("abc."), "abc.");
    EXPECT_EQ(ErrorDisplayText("abc-"), "abc-"); // '-' sorts before '.'
    EXPECT_EQ(ErrorDisplayText("abc/"), "abc/.");
    EXPECT_EQ(ErrorDisplayText(""), "");
}

TEST(Trim, StripsBytesUpToBlankFromBothEndsOnly)
{
    // Every byte from NUL to blank is stripped at both ends, while the blank between 1 and 2
    // stays; DEL and bytes above 127 are kept.
    EXPECT_EQ(Trim("\x01\t 1 2\r\n"), "1 2");
    EXPECT_EQ(Trim(std::string_view("\0a\0", 3)), "a");
    EXPECT_EQ(Trim(" \x7f "), "\x7f"); // DEL is above blank
    EXPECT_EQ(Trim("\xA1 "), "\xA1");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Captions, AreBuiltFromTheCountAndTheDrawAsTyped)
{
    // The count and the draw as typed are spliced between fixed bytes. Each literal is split
    // before the digits, since a hex escape would otherwise read 183 or 123 as more hex digits.
    EXPECT_EQ(CountCaption(183), "\xCB\xF5\xCB\xAE\xBD\xE1\xB9\xFB\xA3\xBA"
                                 "183\xD7\xA2");
    EXPECT_EQ(PrevDrawCaption("123"), "\xC9\xCF\xC6\xDA\xA3\xBA"
                                      "123");
}

} // namespace
} // namespace vostrel

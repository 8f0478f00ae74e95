#include "trendtext.h"

#include <cstdio>

#include "ansicodec.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// Up to `places` decimals, no trailing zeros: the command-line tool's figures.
std::string Decimal(double value, int places)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

} // namespace

std::string TrendHonestLine(const TTrend &trend)
{
    std::string text(msg::kTrendMeaning);
    if (trend.draws <= 0) {
        // Without draws there is no p to speak of: the sentence ends here.
        const std::string_view semicolon = msg::kReasonSeparator; // ；
        if (text.size() >= semicolon.size() && text.ends_with(semicolon))
            text.resize(text.size() - semicolon.size());
        return text + Utf8ToAnsi("。");
    }
    text += trend.p >= 0.05 ? msg::kTrendSumsAsChance : msg::kTrendSumsApart;
    // Below 5000 draws the rarest sums are expected fewer than 5 times, where
    // the chi-square distribution is only a rough guide.
    if (trend.draws < 5000)
        text += msg::kTrendFewDraws;
    return text;
}

std::string TrendSumTestLine(const TTrend &trend)
{
    if (trend.draws <= 0)
        return {};
    const std::string p = trend.p >= 0.0001 ? "= " + Decimal(trend.p, 4) : "< 0.0001";
    return FormatMessage(msg::kTrendSumTest, {Decimal(trend.chi2, 2), std::to_string(trend.df), p});
}

std::string TrendStatusLine(int draws, const std::string &firstIssue, const std::string &lastIssue)
{
    if (draws <= 0)
        return Utf8ToAnsi("没有开奖数据");
    return FormatMessage(Utf8ToAnsi("共 %s 期，%s–%s"), {std::to_string(draws), firstIssue, lastIssue});
}

} // namespace vostrel::form

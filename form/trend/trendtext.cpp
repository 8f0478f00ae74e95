/*
 * Builds the GBK sentences under the trend window's tables. The honest line, its tooltip and the
 * sum test line ask the verdict code for words only when the trend has draws. The status line
 * formats a count and the first and last issues.
 */
#include "trendtext.h"

#include "ansicodec.h"
#include "texts.h"
#include "verdict.h"

namespace vostrel::form {

std::string TrendHonestLine(const TTrend &trend)
{
    std::string text(msg::kTrendMeaning);
    // The meaning text ends in a separator that leads into the verdict. With no draws it is cut
    // off and the sentence closes with "。".
    if (trend.draws <= 0) {
        // Without draws there is no test to speak of: the sentence ends here.
        const std::string_view semicolon = msg::kReasonSeparator; // ；
        if (text.size() >= semicolon.size() && text.ends_with(semicolon))
            text.resize(text.size() - semicolon.size());
        return text + Utf8ToAnsi("。");
    }
    return text + SumVerdict(trend).line;
}

std::string TrendHonestTip(const TTrend &trend)
{
    return trend.draws > 0 ? SumVerdict(trend).detail : std::string();
}

std::string TrendSumTestLine(const TTrend &trend)
{
    return trend.draws > 0 ? SumTestLine(trend) : std::string();
}

std::string TrendStatusLine(int draws, const std::string &firstIssue, const std::string &lastIssue)
{
    if (draws <= 0)
        return Utf8ToAnsi("没有开奖数据");
    // For example, 300 draws give "共 300 期，FIRST–LAST".
    return FormatMessage(Utf8ToAnsi("共 %s 期，%s–%s"), {std::to_string(draws), firstIssue, lastIssue});
}

} // namespace vostrel::form

#include "trendcmd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "ansicodec.h"
#include "args.h"
#include "drawscmd.h"
#include "io.h"
#include "messages.h"
#include "texts.h"
#include "trend.h"
#include "verdict.h"

namespace vostrel::cli {

namespace {

using Kind = TOptionDecl::Kind;

constexpr TOptionDecl kOptions[] = {
    {"--last", Kind::Whole, 1, 0, false, true},
    {"--json"},
    {"--draws", Kind::Text},
    {"--help"},
};

// The draws the command works on: the HISTORY named, else the program's own
// (or the file --draws names), exactly as backtest finds them.
// Returns the error for the terminal, or an empty text.
std::string LoadDraws(const TArgs &args, THistory &history)
{
    if (args.positionals.empty())
        return ProgramHistory(DrawsPlaceOf(args), history);
    if (args.Has("--draws"))
        return Say(text::kExclusive, {"--draws", Say(text::kHistory)});
    const std::string &path = args.positionals.front();
    std::string bytes;
    if (std::string error = ReadWholeFile(path, kHistoryReadLimit, bytes); !error.empty())
        return error;
    THistoryResult result = ReadHistory(bytes);
    if (!result.Ok())
        return Say(text::kFileSays, {DisplayName(path), AnsiToLocale(result.error)});
    history = std::move(result.history);
    return {};
}

// Counts and misses are whole numbers; an expected count has at most three
// decimals (draws × ways / 1000) and a chi-square a few.
std::string Decimal(double value)
{
    return ShortDecimal(value, 6);
}

// A probability with six significant digits: a tiny one keeps its size
// rather than reading as 0.
std::string Chance(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

std::string MissFields(const TMiss &miss)
{
    return ",\"count\":" + std::to_string(miss.count) + ",\"expected\":" + Decimal(miss.expected) +
           ",\"current_miss\":" + std::to_string(miss.currentMiss) +
           ",\"max_miss\":" + std::to_string(miss.maxMiss);
}

template <typename Values> std::string ValueArray(const Values &values)
{
    std::string out = "[";
    for (std::size_t v = 0; v < values.size(); ++v) {
        // Appended piece by piece: a literal joined to a temporary string
        // trips GCC 12's overlap warning in the 32-bit Windows build.
        out += v ? ",{\"value\":" : "{\"value\":";
        out += std::to_string(v) + MissFields(values[v]) + "}";
    }
    return out + "]";
}

std::string Json(const TTrend &t)
{
    std::string out = "{\"draws\":" + std::to_string(t.draws) + ",\"first_issue\":\"" + t.firstIssue +
                      "\",\"last_issue\":\"" + t.lastIssue + "\",\"places\":[";
    for (std::size_t place = 0; place < 3; ++place) {
        out += place ? ",{\"digits\":[" : "{\"digits\":[";
        for (std::size_t digit = 0; digit < 10; ++digit) {
            const TMiss &miss = t.places[place][digit];
            out += digit ? ",{\"digit\":" : "{\"digit\":";
            out += std::to_string(digit) + MissFields(miss) +
                   ",\"chance_current\":" + Chance(DigitMissChance(miss.currentMiss)) + "}";
        }
        out += "]}";
    }
    out += "],\"sums\":" + ValueArray(t.sums) + ",\"spans\":" + ValueArray(t.spans) + ",\"forms\":[";
    static const char *const forms[kFormValues] = {"triple", "pair", "distinct"};
    for (std::size_t v = 0; v < t.forms.size(); ++v)
        out += std::string(v ? ",{\"value\":\"" : "{\"value\":\"") + forms[v] + "\"" +
               MissFields(t.forms[v]) + "}";
    out += "],\"sum_test\":{\"chi2\":" + Decimal(t.chi2) + ",\"df\":" + std::to_string(t.df) +
           ",\"p\":" + Chance(t.p) + ",\"verdict\":\"" + std::string(VerdictName(SumVerdict(t).kind)) +
           "\"}}\n";
    return out;
}

} // namespace

int RunTrendCommand(const std::vector<std::string> &argv)
{
    const TArgsResult read = ReadArgs(kOptions, argv, 1);
    if (!read.error.empty())
        return Fail(read.error);
    const TArgs &args = read.args;
    if (args.Has("--help"))
        return WriteStdout(Say(text::kTrendUsage, {std::to_string(kHistoryReadLimit >> 20)}))
                   ? 0
                   : Fail(Say(text::kCannotWriteStdout));
    int last = 0; // more draws than the history holds simply takes them all
    if (const std::optional<std::uint64_t> given = args.Whole("--last"))
        last = static_cast<int>(std::min<std::uint64_t>(*given, std::numeric_limits<int>::max()));

    THistory history;
    if (std::string error = LoadDraws(args, history); !error.empty())
        return Fail(error);
    const TTrend trend = ComputeTrend(history, last);
    const std::string out = args.Has("--json") ? Json(trend) : AnsiToLocale(TrendText(trend));
    return WriteStdout(out) ? 0 : Fail(Say(text::kCannotWriteStdout));
}

} // namespace vostrel::cli

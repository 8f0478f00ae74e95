#include "backtestcmd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "ansicodec.h"
#include "args.h"
#include "backtest.h"
#include "drawscmd.h"
#include "io.h"
#include "messages.h"
#include "options.h"
#include "texts.h"
#include "verdict.h"

namespace vostrel::cli {

namespace {

using Kind = TOptionDecl::Kind;

// A price of 0 would make the expected return meaningless, and amounts past
// these bounds are no lottery's.
constexpr TOptionDecl kOptions[] = {
    {"--kill", Kind::Text},
    {"--kill-file", Kind::Text},
    {"--banker", Kind::Text},
    {"--banker-file", Kind::Text},
    {"--last", Kind::Whole, 1, 0, false, true},
    {"--price", Kind::Amount, 0, 10'000, true},
    {"--prize", Kind::Amount, 0, 100'000'000},
    {"--prize-pair", Kind::Amount, 0, 100'000'000},
    {"--prize-distinct", Kind::Amount, 0, 100'000'000},
    {"--csv", Kind::Text},
    {"--json"},
    {"--draws", Kind::Text},
    {"--help"},
};

// A probability with six significant digits: a tiny one keeps its size
// rather than reading as 0.
std::string Chance(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

std::string Json(const TBacktestReport &r)
{
    auto number = [](double value) { return ShortDecimal(value, 6); };
    auto issue = [](const std::string &text) {
        return text.empty() ? std::string("null") : '"' + text + '"';
    };
    return "{\"periods\":" + std::to_string(r.periods) + ",\"gaps\":" + std::to_string(r.gaps) +
           ",\"first_issue\":" + issue(r.firstIssue) + ",\"last_issue\":" + issue(r.lastIssue) +
           ",\"hits\":" + std::to_string(r.hits) + ",\"expected_hits\":" + number(r.expectedHits) +
           ",\"interval_low\":" + number(r.intervalLow) + ",\"interval_high\":" + number(r.intervalHigh) +
           ",\"ratio\":" + number(r.ratio) + ",\"mean_kept\":" + number(r.meanKept) +
           ",\"longest_miss\":" + std::to_string(r.longestMiss) +
           ",\"longest_miss_chance\":" + Chance(r.longestMissChance) +
           ",\"current_miss\":" + std::to_string(r.currentMiss) + ",\"cost\":" + number(r.cost) +
           ",\"prize\":" + number(r.prize) + ",\"net\":" + number(r.net) +
           ",\"return\":" + number(r.returnRate) + ",\"verdict\":\"" +
           std::string(VerdictName(BacktestVerdict(r).kind)) + "\"}\n";
}

} // namespace

int RunBacktestCommand(const std::vector<std::string> &argv)
{
    const TArgsResult read = ReadArgs(WithConditionOptions(kOptions), argv, 1);
    if (!read.error.empty())
        return Fail(read.error);
    const TArgs &args = read.args;
    if (args.Has("--help"))
        return WriteStdout(Say(text::kBacktestUsage, {std::to_string(kHistoryReadLimit >> 20)}))
                   ? 0
                   : Fail(Say(text::kCannotWriteStdout));
    // Without a history file, the program's own draws.
    const bool own = args.positionals.empty();
    if (!own && args.Has("--draws"))
        return Fail(Say(text::kExclusive, {"--draws", Say(text::kHistory)}));
    const TDrawsPlace place = DrawsPlaceOf(args);
    for (const std::string &error :
         {args.Exclusive({"--kill", "--kill-file"}), args.Exclusive({"--banker", "--banker-file"})})
        if (!error.empty())
            return Fail(error);
    TBacktestOptions options;
    TBacktestPlay play;
    if (std::string error = ReadConditions(args, play.conditions, play.group); !error.empty())
        return Fail(error);
    // A straight prize in group play, or a group prize in straight play, would
    // silently go unused. Group play is --group's, or the saved choice's.
    const std::string_view group = args.Has("--group")              ? "--group"
                                   : args.Has("--saved-conditions") ? "--saved-conditions"
                                                                    : "--conditions-file";
    if (play.group && args.Has("--prize"))
        return Fail(Say(text::kExclusive, {"--prize", group}));
    for (const char *prize : {"--prize-pair", "--prize-distinct"})
        if (args.Has(prize) && !play.group)
            return Fail(Say(text::kGoesWith, {prize, "--group"}));

    const std::string history = own ? place.path : args.positionals.front();
    const TTextSource kill = TextSource(args, "--kill", "--kill-file");
    const TTextSource banker = TextSource(args, "--banker", "--banker-file");
    // Every file read, and what it is read for, for the checks below.
    std::vector<std::pair<std::string, std::string>> reads;
    if (!history.empty())
        reads.emplace_back(Say(text::kHistory), history);
    if (kill.IsFile())
        reads.emplace_back("--kill-file", kill.value);
    if (banker.IsFile())
        reads.emplace_back("--banker-file", banker.value);
    for (std::size_t i = 0; i < reads.size(); ++i)
        for (std::size_t j = i + 1; j < reads.size(); ++j)
            if (reads[i].second == "-" && reads[j].second == "-")
                return Fail(Say(text::kStdinTwice, {reads[i].first, reads[j].first}));

    // More periods than the history holds simply tests every one of them.
    if (const std::optional<std::uint64_t> last = args.Whole("--last"))
        options.last = static_cast<int>(std::min<std::uint64_t>(*last, std::numeric_limits<int>::max()));
    options.price = args.Amount("--price").value_or(options.price);
    options.prize = args.Amount("--prize").value_or(options.prize);
    play.prizePair = args.Amount("--prize-pair").value_or(play.prizePair);
    play.prizeDistinct = args.Amount("--prize-distinct").value_or(play.prizeDistinct);

    const std::optional<std::string> csv = args.Text("--csv");
    if (csv) {
        std::vector<std::string> inputs;
        for (const auto &entry : reads)
            inputs.push_back(entry.second);
        if (std::string error = RefuseOverwritingInputs(*csv, inputs); !error.empty())
            return Fail(error);
    }

    TKillPairs killPairs;
    TBankerDigits bankerDigits;
    if (std::string error = LoadText(kill, killPairs); !error.empty())
        return Fail(error);
    if (std::string error = LoadText(banker, bankerDigits); !error.empty())
        return Fail(error);
    THistoryResult result;
    if (own) {
        if (std::string error = ProgramHistory(place, result.history); !error.empty())
            return Fail(error);
    } else {
        std::string bytes;
        if (std::string error = ReadWholeFile(history, kHistoryReadLimit, bytes); !error.empty())
            return Fail(error);
        result = ReadHistory(bytes);
        std::string().swap(bytes); // the draws are all that is needed from here on
        if (!result.Ok())
            return Fail(Say(text::kFileSays, {DisplayName(history), AnsiToLocale(result.error)}));
    }
    const TBacktestReport report = RunBacktest(result.history, killPairs, bankerDigits, options, play);
    // A report of zeros would look like a result.
    if (report.periods == 0)
        return Fail(
            Say(text::kFileSays, {DisplayName(history), AnsiToLocale(NoPeriodsReason(result.history))}));
    // So would one of a list that bought nothing in any period.
    if (const std::string refusal = BacktestRefusal(result.history, report); !refusal.empty())
        return Fail(AnsiToLocale(refusal));

    if (csv) {
        // Spreadsheets get UTF-8 whatever the history's encoding. Only dates
        // can be non-ASCII, and GBK never hides a comma or a quote in a
        // character, so converting the whole text converts the dates.
        std::string table = BacktestCsv(result.history, report);
        if (!result.history.utf8)
            table = AnsiToUtf8(table);
        if (std::string error = WriteFileReplacing(*csv, table); !error.empty())
            return Fail(error);
    }
    const std::string out =
        args.Has("--json") ? Json(report) : AnsiToLocale(BacktestSummary(report, options, play));
    return WriteStdout(out) ? 0 : Fail(Say(text::kCannotWriteStdout));
}

std::string RuleStatsJson(const TRuleStats &stats)
{
    static const char *const names[kRuleCount] = {"size", "parity", "kill", "banker"};
    static const char *const conditionNames[kConditionCount] = {"sum",      "span", "odd",  "big", "prime",
                                                                "hundreds", "tens", "ones", "form"};
    auto entry = [](const char *name, int alone, int further) {
        return std::string("\"") + name + "\":{\"alone\":" + std::to_string(alone) +
               ",\"further\":" + std::to_string(further) + "},";
    };
    std::string out = "{";
    for (int rule = 0; rule < kRuleCount; ++rule)
        out += entry(names[rule], stats.alone[rule], stats.further[rule]);
    // Only what is on, so that the object of a plain run stays as it was.
    for (int c = 0; c < kConditionCount; ++c)
        if (stats.conditionOn[c])
            out += entry(conditionNames[c], stats.conditionAlone[c], stats.conditionFurther[c]);
    if (stats.tolerance > 0)
        out += "\"tolerance\":" + std::to_string(stats.tolerance) + ",";
    out += "\"kept\":" + std::to_string(stats.kept) + "}\n";
    return out;
}

} // namespace vostrel::cli

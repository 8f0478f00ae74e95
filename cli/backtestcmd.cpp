#include "backtestcmd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "ansicodec.h"
#include "backtest.h"
#include "io.h"
#include "options.h"

namespace vostrel::cli {

namespace {

const char *const kBacktestUsage =
    R"(Usage: vostrel-cli backtest HISTORY [OPTION]...
Test the rules over the past draws in HISTORY ("-" for standard input): for
every draw whose previous draw is in the file, filter with that previous draw
and the same kill-pair and banker texts, and see whether the draw passed.
Compare the hits with what chance predicts, and count the money.

HISTORY holds one draw a line (issue number, an optional date, then the draw
as "581", "5 8 1" or "5,8,1"; further columns are ignored), in any order, or
the JSON saved from a draw-result service.

Options:
  --kill TEXT          two-digit pairs to kill, such as "12 34"
  --kill-file FILE     read the kill-pair text from FILE ("-" for standard input)
  --banker TEXT        banker digits; every number must hold one of them
  --banker-file FILE   read the banker text from FILE ("-" for standard input)
  --last N             test only the last N periods
  --price YUAN         the price of a ticket (default 2)
  --prize YUAN         the prize for a straight hit (default 1040)
  --json               print the figures as one JSON object
  --csv FILE           also write one row a tested period to FILE (UTF-8):
                       issue,date,previous,draw,kept,hit,cost,prize
  --help               show this help and exit

Exit status: 0 on success, 2 for bad input.
)";

int Fail(const std::string &message)
{
    std::fprintf(stderr, "vostrel-cli: %s\n", message.c_str());
    return 2;
}

struct TBacktestArgs {
    std::string history;
    TTextSource kill, banker;
    std::optional<std::string> last, price, prize, csv;
    bool json = false;
    bool help = false;
};

std::string Parse(const std::vector<std::string> &args, TBacktestArgs &out)
{
    bool haveHistory = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--json" || arg == "--help") {
            (arg == "--json" ? out.json : out.help) = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0 || arg == "-") {
            if (haveHistory)
                return "unexpected argument '" + arg + "'";
            out.history = arg;
            haveHistory = true;
            continue;
        }
        using Kind = TTextSource::Kind;
        TTextSource *source = arg == "--kill" || arg == "--kill-file"       ? &out.kill
                              : arg == "--banker" || arg == "--banker-file" ? &out.banker
                                                                            : nullptr;
        std::optional<std::string> *single = arg == "--last"    ? &out.last
                                             : arg == "--price" ? &out.price
                                             : arg == "--prize" ? &out.prize
                                             : arg == "--csv"   ? &out.csv
                                                                : nullptr;
        if (!source && !single)
            return "unknown option " + arg;
        if (i + 1 >= args.size())
            return "option " + arg + " needs a value";
        const std::string &value = args[++i];
        if (source) {
            if (source->kind != Kind::None)
                return std::string("the ") + (source == &out.kill ? "kill-pair" : "banker") +
                       " text is given more than once";
            source->kind =
                arg.size() > 9 && arg.substr(arg.size() - 5) == "-file" ? Kind::File : Kind::Inline;
            source->value = value;
        } else {
            if (*single)
                return "option " + arg + " is given more than once";
            *single = value;
        }
    }
    if (!out.help && !haveHistory)
        return "missing the history file (try vostrel-cli backtest --help)";
    return {};
}

// A plain decimal amount, such as 2 or 1.5: no sign, exponent, hex or infinity.
std::optional<double> Amount(const std::string &text)
{
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.front() == '.' || text.back() == '.' || text.find('.') != text.rfind('.'))
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

template <typename Digest> std::string Load(const TTextSource &source, Digest &digest)
{
    if (source.kind == TTextSource::Kind::Inline)
        digest.Feed(LocaleToAnsi(source.value));
    if (source.kind != TTextSource::Kind::File)
        return {};
    return StreamFile(source.value, [&](std::string_view chunk) {
        digest.Feed(chunk);
        return !digest.Complete();
    });
}

std::string Json(const TBacktestReport &r)
{
    auto number = [](double value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6f", value);
        std::string text = buffer;
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        return text == "-0" ? std::string("0") : text;
    };
    auto issue = [](const std::string &text) {
        return text.empty() ? std::string("null") : '"' + text + '"';
    };
    return "{\"periods\":" + std::to_string(r.periods) + ",\"gaps\":" + std::to_string(r.gaps) +
           ",\"first_issue\":" + issue(r.firstIssue) + ",\"last_issue\":" + issue(r.lastIssue) +
           ",\"hits\":" + std::to_string(r.hits) + ",\"expected_hits\":" + number(r.expectedHits) +
           ",\"interval_low\":" + number(r.intervalLow) + ",\"interval_high\":" + number(r.intervalHigh) +
           ",\"ratio\":" + number(r.ratio) + ",\"mean_kept\":" + number(r.meanKept) +
           ",\"longest_miss\":" + std::to_string(r.longestMiss) +
           ",\"current_miss\":" + std::to_string(r.currentMiss) + ",\"cost\":" + number(r.cost) +
           ",\"prize\":" + number(r.prize) + ",\"net\":" + number(r.net) +
           ",\"return\":" + number(r.returnRate) + "}\n";
}

} // namespace

int RunBacktestCommand(const std::vector<std::string> &args)
{
    TBacktestArgs a;
    if (std::string error = Parse(args, a); !error.empty())
        return Fail(error);
    if (a.help)
        return WriteStdout(AnsiToLocale(Utf8ToAnsi(kBacktestUsage))) ? 0 : 2;

    TBacktestOptions options;
    if (a.last) {
        const std::optional<std::int32_t> n =
            a.last->find_first_not_of("0123456789") == std::string::npos ? StrToInt(*a.last) : std::nullopt;
        if (!n || *n <= 0)
            return Fail("--last needs a whole number of periods, 1 or more");
        options.last = *n;
    }
    for (auto [text, target, name] :
         {std::tuple{&a.price, &options.price, "--price"}, std::tuple{&a.prize, &options.prize, "--prize"}}) {
        if (!*text)
            continue;
        const std::optional<double> amount = Amount(**text);
        if (!amount)
            return Fail(std::string(name) + " needs an amount in yuan, such as 2 or 1.5");
        *target = *amount;
    }
    if (a.kill.kind == TTextSource::Kind::File && a.banker.kind == TTextSource::Kind::File &&
        a.kill.value == "-" && a.banker.value == "-")
        return Fail("only one text can come from standard input");
    if (a.history == "-" && (a.kill.value == "-" || a.banker.value == "-") &&
        (a.kill.kind == TTextSource::Kind::File || a.banker.kind == TTextSource::Kind::File))
        return Fail("only one text can come from standard input");

    TKillPairs kill;
    TBankerDigits banker;
    if (std::string error = Load(a.kill, kill); !error.empty())
        return Fail(error);
    if (std::string error = Load(a.banker, banker); !error.empty())
        return Fail(error);
    std::string bytes;
    if (std::string error = StreamFile(a.history,
                                       [&](std::string_view chunk) {
                                           bytes += chunk;
                                           return true;
                                       });
        !error.empty())
        return Fail(error);

    THistoryResult read = ReadHistory(bytes);
    if (!read.Ok())
        return Fail((a.history == "-" ? std::string("standard input") : a.history) + ": " +
                    AnsiToLocale(read.error));
    const TBacktestReport report = RunBacktest(read.history, kill, banker, options);

    if (a.csv) {
        // Spreadsheets get UTF-8 whatever the history's encoding.
        // Only dates can be non-ASCII, and GBK never hides a comma or a quote
        // in a character, so converting the whole text converts the dates.
        std::string csv = BacktestCsv(read.history, report);
        if (!read.history.utf8)
            csv = AnsiToUtf8(csv);
        if (std::string error = WriteFileReplacing(*a.csv, csv); !error.empty())
            return Fail(error);
    }
    const std::string out = a.json ? Json(report) : AnsiToLocale(BacktestSummary(report, options));
    return WriteStdout(out) ? 0 : Fail("cannot write to standard output");
}

std::string RuleStatsJson(const TRuleStats &stats)
{
    static const char *const names[kRuleCount] = {"size", "parity", "kill", "banker"};
    std::string out = "{";
    for (int rule = 0; rule < kRuleCount; ++rule)
        out += std::string("\"") + names[rule] + "\":{\"alone\":" + std::to_string(stats.alone[rule]) +
               ",\"further\":" + std::to_string(stats.further[rule]) + "},";
    out += "\"kept\":" + std::to_string(stats.kept) + "}\n";
    return out;
}

} // namespace vostrel::cli

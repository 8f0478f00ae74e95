// vostrel-cli: the filter from a terminal, for scripts and headless machines.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ansicodec.h"
#include "backtestcmd.h"
#include "drawscmd.h"
#include "explain.h"
#include "io.h"
#include "ledgercmd.h"
#include "messages.h"
#include "numfilter.h"
#include "options.h"
#include "trendcmd.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

using namespace vostrel;
using namespace vostrel::cli;

// The engine speaks GBK; the terminal speaks the locale's encoding.
int FailAnsi(std::string_view message)
{
    return Fail(AnsiToLocale(message));
}

int Run(const TOptions &opt)
{
    const std::string draw = ArgToAnsi(opt.prev);
    const TDrawParse parse = ParseDraw(draw);
    if (parse.status == TDrawParse::Status::NotThreeDigit)
        return FailAnsi(msg::kEnterDraw);
    if (parse.status == TDrawParse::Status::BadCharacter)
        return FailAnsi(ErrorDisplayText(parse.ErrorText()));

    if (opt.output) {
        std::vector<std::string> inputs;
        for (const TTextSource *source : {&opt.kill, &opt.banker})
            if (source->IsFile())
                inputs.push_back(source->value);
        if (std::string error = RefuseOverwritingInputs(*opt.output, inputs); !error.empty())
            return Fail(error);
    }

    TKillPairs kill;
    TBankerDigits banker;
    if (std::string error = LoadText(opt.kill, kill); !error.empty())
        return Fail(error);
    if (std::string error = LoadText(opt.banker, banker); !error.empty())
        return Fail(error);

    TNumTable table;
    BuildNumTable(table);
    FilterNumbers(table, parse.digits, kill, banker, opt.conditions);
    const TResult result = MakeResultText(table);

    // What the command prints, or writes to --output instead.
    std::string out;
    int status = kExitSuccess;
    if (opt.check) {
        // A listed number is always followed by a blank, as the window's check expects.
        const bool hit = CheckDraw(*opt.check + " ", result.text) == TCheckOutcome::Hit;
        out = AnsiToLocale(CheckOutcomeText(hit ? TCheckOutcome::Hit : TCheckOutcome::Miss)) + "\n";
        status = hit ? kExitSuccess : kExitNone;
    } else if (opt.explain) {
        const TExplanation explanation =
            ExplainNumber(parse.digits, kill, banker, opt.conditions, std::stoi(*opt.explain));
        for (const TReason &reason : explanation.reasons)
            out += AnsiToLocale(reason.text) + "\n";
        // Silence for a passing number would read like a failure in a terminal.
        if (explanation.reasons.empty())
            out = Say(text::kPasses, {*opt.explain}) + "\n";
        else if (const std::string tolerance = explanation.ToleranceText(); !tolerance.empty())
            out += AnsiToLocale(tolerance) + "\n";
        status = explanation.kept ? kExitSuccess : kExitNone;
    } else if (opt.stats) {
        const TRuleStats stats = ComputeRuleStats(parse.digits, kill, banker, opt.conditions);
        out = opt.json ? RuleStatsJson(stats) : AnsiToLocale(RuleStatsTable(stats));
    } else {
        TGroupResult groups;
        if (opt.group)
            groups = MakeGroupText(table);
        const std::string &text = opt.group ? groups.text : result.text;
        const int count = opt.group ? groups.count : result.count;
        if (opt.count)
            out = std::to_string(count) + "\n"; // 0 is an answer to "how many"
        else if (count == 0) // before --output is touched: an empty file would pass for a list
            return Fail(Say(opt.group ? text::kNoGroupLeft : text::kNothingLeft), kExitNone);
        else // a file holds exactly what the window program saves
            out = opt.output ? text : text + "\n";
    }

    if (opt.output) {
        if (std::string error = WriteFileReplacing(*opt.output, out); !error.empty())
            return Fail(error);
    } else if (!WriteStdout(out)) {
        return Fail(Say(text::kCannotWriteStdout));
    }
    return status;
}

int Main(const std::vector<std::string> &args)
{
    if (!args.empty() && args.front() == "backtest")
        return RunBacktestCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!args.empty() && args.front() == "ledger")
        return RunLedgerCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!args.empty() && args.front() == "draws")
        return RunDrawsCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!args.empty() && args.front() == "trend")
        return RunTrendCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    const TParsed parsed = ParseArguments(args);
    if (!parsed.error.empty())
        return Fail(parsed.error);
    if (parsed.options.help || parsed.options.version) {
        const std::string out = parsed.options.help ? Say(text::kUsage) : "vostrel-cli " VOSTREL_VERSION "\n";
        return WriteStdout(out) ? kExitSuccess : Fail(Say(text::kCannotWriteStdout));
    }
    return Run(parsed.options);
}

// Out of memory anywhere ends in a message, never in terminate(). The message
// is made first, while there is memory for it.
template <typename Command> int CatchingOutOfMemory(const Command &command)
{
    const std::string outOfMemory = Say(text::kOutOfMemory);
    try {
        return command();
    } catch (const std::bad_alloc &) {
        return Fail(outOfMemory);
    } catch (const std::length_error &) { // a size past what a container can hold
        return Fail(outOfMemory);
    }
}

} // namespace

#ifdef _WIN32

// The arguments as the system holds them, UTF-16, so that no character is lost
// to the ANSI code page on the way; UTF-8 carries them on losslessly.
int wmain(int argc, wchar_t **argv)
{
    std::setlocale(LC_ALL, "");
    return CatchingOutOfMemory([&] {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) {
            const int units = static_cast<int>(std::wcslen(argv[i]));
            const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], units, nullptr, 0, nullptr, nullptr);
            std::string utf8(static_cast<std::size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, argv[i], units, utf8.data(), size, nullptr, nullptr);
            args.push_back(std::move(utf8));
        }
        return Main(args);
    });
}

#else

int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "");
#ifdef SIGXFSZ
    // Past a file-size limit a write must fail and be reported, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return CatchingOutOfMemory([&] { return Main(std::vector<std::string>(argv + 1, argv + argc)); });
}

#endif

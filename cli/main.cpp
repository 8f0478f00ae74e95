// vostrel-cli: the filter from a terminal, for scripts and headless machines.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ansicodec.h"
#include "backtestcmd.h"
#include "explain.h"
#include "io.h"
#include "numfilter.h"
#include "options.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

using namespace vostrel;
using namespace vostrel::cli;

enum ExitCode { kSuccess = 0, kMiss = 1, kBadInput = 2 };

int Fail(const std::string &message)
{
    std::fprintf(stderr, "vostrel-cli: %s\n", message.c_str());
    return kBadInput;
}

// The engine speaks GBK; the terminal speaks the locale's encoding.
int FailAnsi(std::string_view message)
{
    return Fail(AnsiToLocale(message));
}

// Arguments reach us on Windows as UTF-16, turned into UTF-8 by wmain below;
// elsewhere in the locale's encoding.
std::string ArgToAnsi(std::string_view arg)
{
#ifdef _WIN32
    return Utf8ToAnsi(arg);
#else
    return LocaleToAnsi(arg);
#endif
}

// Reads one text into its digest; a file is streamed, so its size is bounded
// only by time, never by memory.
template <typename Digest> std::string Load(const TTextSource &source, Digest &digest)
{
    switch (source.kind) {
    case TTextSource::Kind::None:
        return {};
    case TTextSource::Kind::Inline:
        digest.Feed(ArgToAnsi(source.value));
        return {};
    case TTextSource::Kind::File:
        return StreamFile(source.value, [&](std::string_view chunk) {
            digest.Feed(chunk);
            return !digest.Complete(); // later bytes cannot change a flag
        });
    }
    return {};
}

int Run(const TOptions &opt)
{
    const std::string draw = ArgToAnsi(opt.prev);
    const TDrawParse parse = ParseDraw(draw);
    if (parse.status == TDrawParse::Status::NotThreeDigit)
        return FailAnsi(msg::kEnterDraw);
    if (parse.status == TDrawParse::Status::BadCharacter)
        return FailAnsi(ErrorDisplayText(parse.ErrorText()));

    TKillPairs kill;
    TBankerDigits banker;
    if (std::string error = Load(opt.kill, kill); !error.empty())
        return Fail(error);
    if (std::string error = Load(opt.banker, banker); !error.empty())
        return Fail(error);

    TNumTable table;
    BuildNumTable(table);
    FilterNumbers(table, parse.digits, kill, banker);
    const TResult result = MakeResultText(table);

    if (opt.output) {
        if (std::string error = WriteFileReplacing(*opt.output, result.text); !error.empty())
            return Fail(error);
    }

    if (opt.check) {
        // A listed number is always followed by a blank, as the window's check expects.
        const bool hit = CheckDraw(*opt.check + " ", result.text) == TCheckOutcome::Hit;
        const std::string mark =
            AnsiToLocale(CheckOutcomeText(hit ? TCheckOutcome::Hit : TCheckOutcome::Miss));
        if (!WriteStdout(mark + "\n"))
            return Fail("cannot write to standard output");
        return hit ? kSuccess : kMiss;
    }
    if (opt.explain) {
        const std::vector<TReason> reasons =
            ExplainNumber(parse.digits, kill, banker, std::stoi(*opt.explain));
        std::string lines;
        for (const TReason &reason : reasons)
            lines += AnsiToLocale(reason.text) + "\n";
        if (!WriteStdout(lines))
            return Fail("cannot write to standard output");
        return reasons.empty() ? kSuccess : kMiss;
    }
    if (opt.stats) {
        const TRuleStats stats = ComputeRuleStats(parse.digits, kill, banker);
        if (!WriteStdout(opt.json ? RuleStatsJson(stats) : AnsiToLocale(RuleStatsTable(stats))))
            return Fail("cannot write to standard output");
        return kSuccess;
    }
    if (opt.count) {
        if (!WriteStdout(std::to_string(result.count) + "\n"))
            return Fail("cannot write to standard output");
    } else if (!opt.output) {
        if (!WriteStdout(result.text + "\n"))
            return Fail("cannot write to standard output");
    }
    return kSuccess;
}

int Main(const std::vector<std::string> &args)
{
    if (!args.empty() && args.front() == "backtest")
        return RunBacktestCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    const TParsed parsed = ParseArguments(args);
    if (!parsed.error.empty())
        return Fail(parsed.error);
    if (parsed.options.help)
        return WriteStdout(AnsiToLocale(Utf8ToAnsi(kUsage))) ? kSuccess : kBadInput;
    if (parsed.options.version)
        return WriteStdout("vostrel-cli " VOSTREL_VERSION "\n") ? kSuccess : kBadInput;
    return Run(parsed.options);
}

} // namespace

#ifdef _WIN32

// The arguments as the system holds them, UTF-16, so that no character is lost
// to the ANSI code page on the way; UTF-8 carries them on losslessly.
int wmain(int argc, wchar_t **argv)
{
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const int units = static_cast<int>(std::wcslen(argv[i]));
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], units, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], units, utf8.data(), size, nullptr, nullptr);
        args.push_back(std::move(utf8));
    }
    return Main(args);
}

#else

int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "");
#ifdef SIGXFSZ
    // Past a file-size limit a write must fail and be reported, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return Main(std::vector<std::string>(argv + 1, argv + argc));
}

#endif

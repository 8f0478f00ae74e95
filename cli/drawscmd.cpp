/*
 * Runs the draws subcommands. RunDrawsCommand matches the first argument against a table of names,
 * reads the remaining arguments with that command's own options and positional limit, and passes
 * them to its handler together with the draws place. Import reads and merges every named history
 * before it touches the draws file. Add and Remove turn an issue argument into the number the file
 * keeps. List and Check load the file and print either JSON or terminal text. DrawsPlaceOf,
 * DrawsFailure and ProgramHistory also serve other commands that fall back on the program's own
 * draws when given no history file.
 */
#include "drawscmd.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "ansicodec.h"
#include "io.h"
#include "ledger.h"
#include "messages.h"
#include "storecmd.h"

namespace vostrel::cli {

namespace {

using Kind = TOptionDecl::Kind;

// Each subcommand accepts only its own options, and every one takes --draws to name a draws file
// other than the program's own.
constexpr TOptionDecl kImportOptions[] = {{"--draws", Kind::Text}, {"--help"}};
constexpr TOptionDecl kAddOptions[] = {{"--date", Kind::Text}, {"--draws", Kind::Text}, {"--help"}};
constexpr TOptionDecl kRemoveOptions[] = {{"--draws", Kind::Text}, {"--help"}};
constexpr TOptionDecl kListOptions[] = {
    {"--last", Kind::Whole, 1, 0, false, true}, {"--json"}, {"--draws", Kind::Text}, {"--help"}};
constexpr TOptionDecl kCheckOptions[] = {{"--json"}, {"--draws", Kind::Text}, {"--help"}};

// Exit status 0 once the text reaches standard output; otherwise the cannot-write message and
// Fail's status.
int Print(const std::string &out)
{
    return WriteStdout(out) ? 0 : Fail(Say(text::kCannotWriteStdout));
}

// The text is quoted without escaping, which holds only for the digit-and-dash values named below.
// An empty value, such as a missing date, becomes JSON null.
std::string JsonText(const std::string &text)
{
    // Issues, ISO dates and draws: digits and '-' alone.
    return text.empty() ? std::string("null") : '"' + text + '"';
}

// An issue as the command line gives it: digits, not all zeros.
std::optional<std::int64_t> IssueArg(const std::string &arg)
{
    if (!IsLedgerIssue(arg))
        return std::nullopt;
    // Digits accumulate left to right, so "26001" gives 2, 26, 260, 2600 and then 26001.
    std::int64_t number = 0;
    for (char c : arg)
        number = number * 10 + (c - '0');
    return number;
}

int Import(const TArgs &args, const TDrawsPlace &place)
{
    if (args.positionals.empty())
        return Fail(Say(text::kMissingImport));
    // Standard input can be read only once, so "-" named twice is refused before anything is read.
    if (std::count(args.positionals.begin(), args.positionals.end(), "-") > 1)
        return Fail(Say(text::kStdinTwice, {"-", "-"}));
    // Every file is read and checked, and they are checked against each
    // other, before the draws file is locked: nothing is written unless all
    // of them can be.
    TDraws incoming;
    for (const std::string &file : args.positionals) {
        std::string bytes;
        if (std::string error = ReadWholeFile(file, kHistoryReadLimit, bytes); !error.empty())
            return Fail(error);
        // Each file is read whole within kHistoryReadLimit and then parsed. A parse error names
        // the file it came from.
        const THistoryResult read = ReadHistory(bytes);
        if (!read.Ok())
            return Fail(Say(text::kFileSays, {DisplayName(file), AnsiToLocale(read.error)}));
        // Each file's draws are merged into incoming, so a conflict with draws from an earlier
        // file stops the import before anything is written.
        const TDrawsMerge merge = MergeDraws(incoming, DrawsOfHistory(read.history));
        if (!merge.Ok())
            return Fail(Say(text::kDrawsConflict, {DisplayName(file), AnsiToLocale(merge.error)}));
    }
    // The draws file is touched only here, with every file's draws at once. The reply counts the
    // draws added, the draws skipped and the new total.
    const TDrawsChange change = ImportDrawsFile(place, incoming);
    if (!change.error.Ok())
        return Fail(DrawsFailure(place, change.error));
    return Print(Say(text::kImported, {std::to_string(change.added), std::to_string(change.skipped),
                                       std::to_string(change.total)}) +
                 "\n");
}

int Add(const TArgs &args, const TDrawsPlace &place)
{
    if (args.positionals.empty())
        return Fail(Say(text::kMissingDrawIssue));
    // The issue and the number are both required, and each has its own message when missing.
    if (args.positionals.size() < 2)
        return Fail(Say(text::kMissingDrawNumber));
    const std::string &issue = args.positionals[0], &number = args.positionals[1];
    TDrawEntry entry;
    const std::optional<std::int64_t> parsed = IssueArg(issue);
    if (!parsed)
        return Fail(Say(text::kBadDrawIssue, {ArgText(issue)}));
    entry.issue = issue;
    entry.number = *parsed;
    WidenIssue(entry);
    // The draw must be exactly three ASCII digits, so "007" is accepted and stoi gives 7, while
    // "7" or "12a" is refused. The check also keeps stoi from ever throwing.
    if (number.size() != 3 || number.find_first_not_of("0123456789") != std::string::npos)
        return Fail(Say(text::kBadDrawNumber, {ArgText(number)}));
    entry.draw = std::stoi(number);
    if (const std::optional<std::string> date = args.Text("--date")) {
        // A date is optional, but when one is given it must be an ISO date.
        if (!IsIsoDate(*date))
            return Fail(Say(text::kBadDate, {ArgText(*date)}));
        entry.date = *date;
    }
    const TDrawsChange change = AddDrawToFile(place, entry);
    if (!change.error.Ok())
        return Fail(DrawsFailure(place, change.error));
    // When added is false, the file already held the issue, and the kept message is printed
    // instead.
    return Print(
        Say(change.added ? text::kDrawAdded : text::kDrawKept, {entry.issue, std::to_string(change.total)}) +
        "\n");
}

int Remove(const TArgs &args, const TDrawsPlace &place)
{
    if (args.positionals.empty())
        return Fail(Say(text::kMissingDrawIssue));
    const std::string &issue = args.positionals.front();
    std::optional<std::int64_t> parsed = IssueArg(issue);
    if (!parsed)
        return Fail(Say(text::kBadDrawIssue, {ArgText(issue)}));
    // A five-digit issue is the short form: 26001 parses to 26001 and becomes 2026001.
    if (issue.size() == 5)
        *parsed += 2000000; // the file keeps 26001 as 2026001
    const TDrawsChange change = RemoveDrawFromFile(place, *parsed);
    // An issue the file lacks gets its own message, naming the file and the issue as typed. It is
    // checked before the general failure case.
    if (change.error.kind == TDrawsFileError::Kind::Unknown)
        return Fail(Say(text::kUnknownIssue, {DisplayName(place.path), issue}));
    if (!change.error.Ok())
        return Fail(DrawsFailure(place, change.error));
    return Print(Say(text::kDrawRemoved, {issue, std::to_string(change.total)}) + "\n");
}

int List(const TArgs &args, const TDrawsPlace &place)
{
    const TDrawsLoad load = LoadDrawsFile(place);
    if (!load.error.Ok())
        return Fail(DrawsFailure(place, load.error));
    const std::vector<TDrawEntry> &entries = load.draws.entries;
    // --last defaults to every entry and is capped at the count. So --last 50 on 12 draws lists
    // all 12, and from never falls before begin.
    const std::size_t last =
        std::min<std::uint64_t>(args.Whole("--last").value_or(entries.size()), entries.size());
    const auto from = entries.end() - static_cast<std::ptrdiff_t>(last);
    std::string out;
    if (args.Has("--json")) {
        // An empty file still gives valid JSON: last is 0, from is end, and the output is "[]".
        out = "[";
        for (auto e = from; e != entries.end(); ++e)
            out += std::string(e == from ? "" : ",") + "{\"issue\":\"" + e->issue +
                   "\",\"date\":" + JsonText(e->date) + ",\"draw\":\"" + CandidateText(e->draw) + "\"}";
        return Print(out + "]\n");
    }
    if (entries.empty())
        return Print(Say(text::kDrawsEmpty, {DisplayName(place.path)}) + "\n");
    for (auto e = from; e != entries.end(); ++e)
        out += "第 " + e->issue + " 期  " + (e->date.empty() ? std::string(10, ' ') : e->date) + "  " +
               CandidateText(e->draw) + "\n";
    // The only non-ASCII text is 第 and 期, whose terminal encoding Say gives.
    return Print(Say(out));
}

int Check(const TArgs &args, const TDrawsPlace &place)
{
    const TDrawsLoad load = LoadDrawsFile(place);
    if (!load.error.Ok())
        return Fail(DrawsFailure(place, load.error));
    const TDrawsCheck check = CheckDraws(load.draws);
    if (args.Has("--json")) {
        std::string gaps;
        for (const TDrawsGap &gap : check.gaps)
            gaps += std::string(gaps.empty() ? "" : ",") + "[\"" + gap.first + "\",\"" + gap.last + "\"]";
        return Print(
            "{\"draws\":" + std::to_string(check.draws) + ",\"first_issue\":" + JsonText(check.firstIssue) +
            ",\"last_issue\":" + JsonText(check.lastIssue) + ",\"last_date\":" + JsonText(check.lastDate) +
            ",\"gaps\":[" + gaps + "],\"missing\":" + std::to_string(check.missing) + "}\n");
    }
    if (check.draws == 0)
        return Print(Say(text::kDrawsEmpty, {DisplayName(place.path)}) + "\n");
    const std::string out = AnsiToLocale(DrawsSummaryText(check)) + "\n";
    // With no gaps, the summary is followed by the message that the draws are complete.
    if (check.gaps.empty())
        return Print(out + Say(text::kDrawsWhole) + "\n");
    std::string runs;
    for (const TDrawsGap &gap : check.gaps)
        runs += (runs.empty() ? "" : Say("、")) + AnsiToLocale(DrawsGapText(gap));
    return Print(out + Say(text::kDrawsMissing, {GroupedCount(check.missing), runs}) + "\n");
}

} // namespace

TDrawsPlace DrawsPlaceOf(const TArgs &args)
{
    return StorePlaceOf(args, kDrawsStore);
}

std::string DrawsFailure(const TDrawsPlace &place, const TDrawsFileError &error)
{
    return StoreFailure(kDrawsStore, place, error);
}

// Returns an empty text on success. history is replaced only on success, so the caller's copy
// stays as it was when an error is returned.
std::string ProgramHistory(const TDrawsPlace &place, THistory &history)
{
    TDrawsHistoryLoad load = LoadDrawsHistory(place);
    if (!load.error.Ok())
        return DrawsFailure(place, load.error);
    // A readable file that holds no draws is still an error, and its message names the file.
    if (load.history.draws.empty())
        return Say(text::kNoDraws, {DisplayName(place.path)});
    history = std::move(load.history);
    return {};
}

int RunDrawsCommand(const std::vector<std::string> &argv)
{
    if (argv.empty())
        return Fail(Say(text::kMissingDrawsCommand));
    const std::string &command = argv.front();
    const std::vector<std::string> rest(argv.begin() + 1, argv.end());
    // --help given in place of a command name prints the usage before any arguments are parsed.
    if (command == "--help")
        return Print(Say(text::kDrawsUsage));
    // A command's name, the options it accepts, the most positionals ReadArgs allows for it, and
    // its handler.
    struct TCommand {
        std::string_view name;
        std::span<const TOptionDecl> options;
        std::size_t positionals;
        int (*run)(const TArgs &, const TDrawsPlace &);
    };
    const TCommand commands[] = {
        {"import", kImportOptions, std::numeric_limits<std::size_t>::max(), Import},
        {"add", kAddOptions, 2, Add},
        {"remove", kRemoveOptions, 1, Remove},
        {"list", kListOptions, 0, List},
        {"check", kCheckOptions, 0, Check},
    };
    for (const TCommand &c : commands) {
        if (c.name != command)
            continue;
        // Only the arguments after the command name are read, against that command's own options.
        const TArgsResult read = ReadArgs(c.options, rest, c.positionals);
        if (!read.error.empty())
            return Fail(read.error);
        if (read.args.Has("--help"))
            return Print(Say(text::kDrawsUsage));
        return c.run(read.args, DrawsPlaceOf(read.args));
    }
    // Reached only when no name in the table matches the command.
    return Fail(Say(text::kUnknownDrawsCommand, {ArgText(command)}));
}

} // namespace vostrel::cli

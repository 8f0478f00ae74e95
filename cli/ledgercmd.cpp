/*
 * Runs the subcommands that follow "ledger". RunLedgerCommand picks the option table and
 * positional count for add, list, remove or score, parses the rest with ReadArgs, and hands the
 * result to one of four handlers. Add builds a TLedgerEntry, either from a numbers file or by
 * filtering with a previous draw, kill, banker and conditions, then appends it with AddLedgerEntry
 * and prints the new id. List and Score load the whole ledger first; Score also reads a draw
 * history, from a named file or the program's own draws. Each handler returns an exit status, with
 * errors sent through Fail.
 */
#include "ledgercmd.h"

#include <algorithm>
#include <optional>

#include "ansicodec.h"
#include "args.h"
#include "drawscmd.h"
#include "io.h"
#include "messages.h"
#include "numfilter.h"
#include "options.h"
#include "storecmd.h"
#include "textfile.h"

namespace vostrel::cli {

namespace {

using Kind = TOptionDecl::Kind;

// Texts recorded with an entry are held whole, unlike the filter's streamed
// ones: a megabyte is far past any kill text a person writes.
constexpr std::size_t kRecordedTextLimit = std::size_t{1} << 20;

// RunLedgerCommand widens this table with WithConditionOptions before parsing, so add accepts more
// options than are listed here; --multiple is bounded from 1 to kLedgerMaxMultiple.
constexpr TOptionDecl kAddOptions[] = {
    {"--issue", Kind::Text},
    {"--multiple", Kind::Whole, 1, kLedgerMaxMultiple},
    {"--numbers", Kind::Text},
    {"--kill", Kind::Text},
    {"--kill-file", Kind::Text},
    {"--banker", Kind::Text},
    {"--banker-file", Kind::Text},
    {"--ledger", Kind::Text},
    {"--help"},
};
constexpr TOptionDecl kListOptions[] = {{"--json"}, {"--ledger", Kind::Text}, {"--help"}};
constexpr TOptionDecl kRemoveOptions[] = {{"--ledger", Kind::Text}, {"--help"}};
// Bounds sit in the table so ReadArgs refuses out-of-range amounts before Score runs: price up to
// 10000, each prize up to 100000000.
constexpr TOptionDecl kScoreOptions[] = {
    {"--json"},
    {"--price", Kind::Amount, 0, 10'000, true},
    {"--prize", Kind::Amount, 0, 100'000'000},
    {"--prize-pair", Kind::Amount, 0, 100'000'000},
    {"--prize-distinct", Kind::Amount, 0, 100'000'000},
    {"--ledger", Kind::Text},
    {"--draws", Kind::Text},
    {"--help"},
};

// The filter's own options, which --numbers leaves nothing to do.
constexpr std::string_view kFilterOptions[] = {
    "--kill",
    "--kill-file",
    "--banker",
    "--banker-file",
    "--sum",
    "--span",
    "--odd",
    "--big",
    "--prime",
    "--hundreds",
    "--tens",
    "--ones",
    "--form",
    "--tolerance",
    "--saved-conditions",
    "--conditions-file",
};

TLedgerPlace PlaceOf(const TArgs &args)
{
    return StorePlaceOf(args, kLedgerStore);
}

// The message is built from the store, the place and the error, so the user can tell which ledger
// file failed.
std::string LedgerFailure(const TLedgerPlace &place, const TLedgerFileError &error)
{
    return StoreFailure(kLedgerStore, place, error);
}

// Returns 0 on success, otherwise Fail's status, so callers can return the result directly.
int Print(const std::string &out)
{
    return WriteStdout(out) ? 0 : Fail(Say(text::kCannotWriteStdout));
}

// A whole text to record, in GBK: inline from the terminal's encoding, or a
// file's in UTF-8 or GBK, so that both are stored and shown alike.
std::string RecordedText(const TTextSource &source, std::string &out)
{
    if (source.kind == TTextSource::Kind::Inline)
        out = ArgToAnsi(source.value);
    // Inline text ends here with no error; a source that is neither inline nor a file leaves out
    // untouched, so the entry keeps an empty text.
    if (!source.IsFile())
        return {};
    // Chunks are appended while the total stays within kRecordedTextLimit, and the callback's
    // false stops the stream. A file of exactly 1 MiB is taken; one byte more is refused.
    bool tooLarge = false;
    std::string error = StreamFile(source.value, [&](std::string_view chunk) {
        tooLarge = out.size() + chunk.size() > kRecordedTextLimit;
        if (!tooLarge)
            out += chunk;
        return !tooLarge;
    });
    // An error from StreamFile itself is kept as it is; only a read that was cut short for size
    // gets the too-large message.
    if (error.empty() && tooLarge)
        error = Say(text::kTextTooLarge, {DisplayName(source.value)});
    out = FileTextToAnsi(out);
    return error;
}

int Add(const TArgs &args)
{
    // The issue is checked before anything else is read, so a bad issue never consumes stdin.
    const std::optional<std::string> issue = args.Text("--issue");
    if (!issue)
        return Fail(Say(text::kMissingIssue));
    if (!IsLedgerIssue(*issue))
        return Fail(Say(text::kBadIssue));
    TLedgerEntry entry;
    entry.issue = *issue;
    entry.group = args.Has("--group");
    if (const std::optional<std::uint64_t> multiple = args.Whole("--multiple"))
        entry.multiple = static_cast<int>(*multiple);

    // A --numbers list is recorded as given, so a previous draw or any filter option would have no
    // effect and is refused.
    if (const std::optional<std::string> numbers = args.Text("--numbers")) {
        if (!args.positionals.empty())
            return Fail(Say(text::kExclusive, {"--numbers", Say(text::kPrevious)}));
        for (std::string_view option : kFilterOptions)
            if (args.Has(option))
                return Fail(Say(text::kExclusive, {"--numbers", ArgText(option)}));
        std::string bytes;
        // The path is always read as a file, never as inline text.
        if (std::string error = RecordedText({TTextSource::Kind::File, *numbers}, bytes); !error.empty())
            return Fail(error);
        TNumbersParse parse = ParseLedgerNumbers(bytes, entry.group);
        if (!parse.error.empty())
            return Fail(Say(text::kFileSays, {DisplayName(*numbers), AnsiToLocale(parse.error)}));
        entry.numbers = std::move(parse.numbers);
    } else {
        if (args.positionals.empty())
            return Fail(Say(text::kMissingBought));
        for (const std::string &error :
             {args.Exclusive({"--kill", "--kill-file"}), args.Exclusive({"--banker", "--banker-file"})})
            if (!error.empty())
                return Fail(error);
        const TTextSource kill = TextSource(args, "--kill", "--kill-file");
        const TTextSource banker = TextSource(args, "--banker", "--banker-file");
        // stdin can be read only once, so --kill-file - with --banker-file - fails here, before
        // either is read.
        if (kill.IsFile() && banker.IsFile() && kill.value == "-" && banker.value == "-")
            return Fail(Say(text::kStdinTwice, {"--kill-file", "--banker-file"}));
        // Conditions are read before the draw is parsed, but kill and banker texts only after the
        // draw is valid, so a bad draw fails before stdin is read for them.
        if (std::string error = ReadConditions(args, entry.conditions, entry.group); !error.empty())
            return Fail(error);
        const TDrawParse parse = ParseDraw(ArgToAnsi(args.positionals.front()));
        if (parse.status == TDrawParse::Status::NotThreeDigit)
            return Fail(AnsiToLocale(msg::kEnterDraw));
        if (parse.status == TDrawParse::Status::BadCharacter)
            return Fail(AnsiToLocale(ErrorDisplayText(parse.ErrorText())));
        // Both texts are stored in GBK on the entry, and the same strings are then passed to the
        // filter, so the record holds exactly what produced its numbers.
        for (const auto &[source, text] : {std::pair{&kill, &entry.kill}, std::pair{&banker, &entry.banker}})
            if (std::string error = RecordedText(*source, *text); !error.empty())
                return Fail(error);

        TNumTable table;
        BuildNumTable(table);
        FilterNumbers(table, parse.digits, entry.kill, entry.banker, entry.conditions);
        // The kept numbers are rendered as the text the plain command prints, then re-read with
        // ParseLedgerNumbers, so filtered and --numbers entries go through one parser. Any failure
        // there is reported as nothing kept.
        const std::string list = entry.group ? MakeGroupText(table).text : MakeResultText(table).text;
        TNumbersParse kept = ParseLedgerNumbers(list, entry.group);
        if (!kept.error.empty())
            return Fail(Say(text::kNothingKept));
        entry.numbers = std::move(kept.numbers);
        // Digits 1, 2, 3 give 1*100 + 2*10 + 3 = 123 for CandidateText. Entries from --numbers
        // leave previous empty.
        entry.previous = CandidateText(parse.digits[0] * 100 + parse.digits[1] * 10 + parse.digits[2]);
    }

    const TLedgerPlace place = PlaceOf(args);
    const TLedgerAdd added = AddLedgerEntry(place, std::move(entry));
    if (!added.error.Ok())
        return Fail(LedgerFailure(place, added.error));
    // The id is printed alone on a line, so a script can capture it.
    return Print(std::to_string(added.id) + "\n");
}

int List(const TArgs &args)
{
    const TLedgerPlace place = PlaceOf(args);
    const TLedgerLoad load = LoadLedgerFile(place);
    if (!load.error.Ok())
        return Fail(LedgerFailure(place, load.error));
    // JSON is streamed to stdout piece by piece without locale conversion.
    if (args.Has("--json"))
        return WriteLedgerJson(load.ledger, [](std::string_view piece) { return WriteStdout(piece); })
                   ? 0
                   : Fail(Say(text::kCannotWriteStdout));
    if (load.ledger.entries.empty())
        return Print(Say(text::kLedgerEmpty, {DisplayName(place.path)}) + "\n");
    std::string out;
    // Each GBK line from LedgerListLine is converted to the locale, and all lines go out in a
    // single Print.
    for (const TLedgerEntry &entry : load.ledger.entries)
        out += AnsiToLocale(LedgerListLine(entry)) + "\n";
    return Print(out);
}

int Remove(const TArgs &args)
{
    if (args.positionals.empty())
        return Fail(Say(text::kMissingId));
    const std::string &given = args.positionals.front();
    // One to nine digits and above zero; nine digits keep std::stoi within int, since 999999999 is
    // below 2147483647. "0" and "000" are refused, while "007" passes as id 7.
    const bool digits = !given.empty() && given.size() <= 9 &&
                        given.find_first_not_of("0123456789") == std::string::npos && std::stoi(given) > 0;
    if (!digits)
        return Fail(Say(text::kBadId, {ArgText(given)}));
    const TLedgerPlace place = PlaceOf(args);
    const TLedgerFileError error = RemoveLedgerEntry(place, std::stoi(given));
    // An unknown id echoes the id as given, e.g. "007" rather than 7; other errors go through
    // LedgerFailure.
    if (error.kind == TLedgerFileError::Kind::Unknown)
        return Fail(Say(text::kUnknownId, {DisplayName(place.path), given}));
    return error.Ok() ? 0 : Fail(LedgerFailure(place, error));
}

int Score(const TArgs &args)
{
    // Without a history file, the program's own draws.
    const bool own = args.positionals.empty();
    if (!own && args.Has("--draws"))
        return Fail(Say(text::kExclusive, {"--draws", Say(text::kHistory)}));
    TLedgerPrices prices;
    // Each amount left out keeps the default TLedgerPrices starts with.
    prices.price = args.Amount("--price").value_or(prices.price);
    prices.prize = args.Amount("--prize").value_or(prices.prize);
    prices.prizePair = args.Amount("--prize-pair").value_or(prices.prizePair);
    prices.prizeDistinct = args.Amount("--prize-distinct").value_or(prices.prizeDistinct);

    const TLedgerPlace place = PlaceOf(args);
    // The ledger is loaded before any history, so a ledger error is reported even when the history
    // would also fail.
    const TLedgerLoad load = LoadLedgerFile(place);
    if (!load.error.Ok())
        return Fail(LedgerFailure(place, load.error));
    THistoryResult result;
    if (own) {
        if (std::string error = ProgramHistory(DrawsPlaceOf(args), result.history); !error.empty())
            return Fail(error);
    } else {
        const std::string &history = args.positionals.front();
        std::string bytes;
        // A named history is read whole, up to kHistoryReadLimit, then parsed by ReadHistory.
        if (std::string error = ReadWholeFile(history, kHistoryReadLimit, bytes); !error.empty())
            return Fail(error);
        result = ReadHistory(bytes);
        if (!result.Ok())
            return Fail(Say(text::kFileSays, {DisplayName(history), AnsiToLocale(result.error)}));
    }
    const TLedgerScore score = ScoreLedger(load.ledger, result.history, prices);
    return Print(args.Has("--json") ? LedgerScoreJson(score)
                                    : AnsiToLocale(LedgerScoreSummary(score, prices)));
}

} // namespace

int RunLedgerCommand(const std::vector<std::string> &argv)
{
    if (argv.empty())
        return Fail(Say(text::kMissingLedgerCommand));
    const std::string &command = argv.front();
    const std::vector<std::string> rest(argv.begin() + 1, argv.end());
    if (command == "--help")
        return Print(Say(text::kLedgerUsage));
    // own views the chosen table; withConditions is declared at this scope so the span still
    // points at live storage when ReadArgs runs.
    std::span<const TOptionDecl> own;
    std::vector<TOptionDecl> withConditions;
    // The positional count given to ReadArgs: one for add, remove and score, none for list.
    std::size_t positionals = 0;
    if (command == "add") {
        withConditions = WithConditionOptions(kAddOptions);
        own = withConditions;
        positionals = 1;
    } else if (command == "list") {
        own = kListOptions;
    } else if (command == "remove") {
        own = kRemoveOptions;
        positionals = 1;
    } else if (command == "score") {
        own = kScoreOptions;
        positionals = 1;
    } else {
        return Fail(Say(text::kUnknownLedgerCommand, {ArgText(command)}));
    }
    const TArgsResult read = ReadArgs(own, rest, positionals);
    if (!read.error.empty())
        return Fail(read.error);
    // --help after a subcommand prints the usage before any handler touches a file.
    if (read.args.Has("--help"))
        return Print(Say(text::kLedgerUsage));
    if (command == "add")
        return Add(read.args);
    if (command == "list")
        return List(read.args);
    if (command == "remove")
        return Remove(read.args);
    // Only score reaches this line; every other name has returned above.
    return Score(read.args);
}

} // namespace vostrel::cli

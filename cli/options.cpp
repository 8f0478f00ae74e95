/*
 * Turns the main command's arguments into TOptions. ParseArguments declares its own options plus
 * the shared condition options, lets ReadArgs check them, fills each field, reads the conditions
 * through ReadConditions, then checks the combinations in turn. Each check stops at the first
 * error, which comes back as text for the terminal. --help or --version ends parsing before a
 * previous draw is required. ReadConditions takes a saved choice whole, or else builds the
 * conditions option by option and bounds --tolerance by what they leave.
 */
#include "options.h"

#include "ansicodec.h"
#include "explain.h"
#include "storecmd.h"

namespace vostrel::cli {

namespace {

using Kind = TOptionDecl::Kind;

// The main command's own options only; WithConditionOptions appends the ones shared with other
// filtering commands.
constexpr TOptionDecl kOptions[] = {
    {"--kill", Kind::Text},
    {"--kill-file", Kind::Text},
    {"--banker", Kind::Text},
    {"--banker-file", Kind::Text},
    {"--check", Kind::Text},
    {"--output", Kind::Text},
    {"--explain", Kind::Text},
    {"--count"},
    {"--stats"},
    {"--json"},
    {"--help"},
    {"--version"},
};

// The options of the conditions, in TCondition order.
constexpr std::string_view kConditionOptionNames[kConditionCount] = {
    "--sum", "--span", "--odd", "--big", "--prime", "--hundreds", "--tens", "--ones", "--form"};

bool IsThreeDigits(const std::string &text)
{
    // Exactly three ASCII digits, leading zeros kept: "051" passes, "51" and "5a1" fail.
    return text.size() == 3 && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

TTextSource TextSource(const TArgs &args, const char *inlineName, const char *fileName)
{
    // The inline text is looked at first, so it wins if both are given; ParseArguments refuses
    // that pair through Exclusive afterwards.
    if (std::optional<std::string> value = args.Text(inlineName))
        return {TTextSource::Kind::Inline, *value};
    if (std::optional<std::string> value = args.Text(fileName))
        return {TTextSource::Kind::File, *value};
    return {};
}

std::vector<TOptionDecl> WithConditionOptions(std::span<const TOptionDecl> own)
{
    std::vector<TOptionDecl> all(own.begin(), own.end());
    for (std::string_view name : kConditionOptionNames)
        all.push_back({name, Kind::Text});
    // Its bound depends on the conditions given: see ReadConditions.
    all.push_back({"--tolerance", Kind::Whole, 0, 0, false, true});
    all.push_back({"--group"});
    all.push_back({"--saved-conditions"});
    all.push_back({"--conditions-file", Kind::Text});
    return all;
}

std::string ReadConditions(const TArgs &args, TConditions &conditions, bool &group)
{
    // Set from the flag before the saved choice is read, so a saved choice can only turn group
    // play on, never off (see the OR below).
    group = args.Has("--group");
    TPlayChoice saved;
    bool given = false;
    if (std::string error = SavedConditions(args, saved, given); !error.empty())
        return error;
    if (given) {
        // The file is the whole choice, its tolerance counted against its
        // own conditions: a condition beside it would be one or the other.
        const std::string_view from =
            args.Has("--saved-conditions") ? "--saved-conditions" : "--conditions-file";
        // The condition options and --tolerance are both refused beside a saved choice, because
        // the saved tolerance is counted against the saved conditions.
        for (std::string_view option : kConditionOptionNames)
            if (args.Has(option))
                return Say(text::kExclusive, {from, option});
        if (args.Has("--tolerance"))
            return Say(text::kExclusive, {from, "--tolerance"});
        conditions = saved.conditions;
        group = group || saved.group;
        return {};
    }
    for (int c = 0; c < kConditionCount; ++c) {
        const std::optional<std::string> text = args.Text(kConditionOptionNames[c]);
        if (!text)
            continue;
        // The engine reads GBK, so the argument is converted first, and the parser's GBK error is
        // converted back for the terminal.
        const TListParse parse = ParseConditionList(static_cast<TCondition>(c), ArgToAnsi(*text));
        if (!parse.set)
            return Say(text::kBadList, {ArgText(kConditionOptionNames[c]), AnsiToLocale(parse.error)});
        // Index c stands for both the TCondition and its option name, so kConditionOptionNames
        // must stay in TCondition order.
        conditions.sets[c] = parse.set;
    }
    // Past the rules and conditions in force a tolerance keeps every number
    // whatever was asked: refused as the conditions window's file refuses it.
    if (const std::optional<std::uint64_t> tolerance = args.Whole("--tolerance")) {
        // Read only after every condition set is filled, because the bound depends on how many
        // conditions are on.
        const int most = MaxTolerance(conditions);
        if (*tolerance > static_cast<std::uint64_t>(most))
            return Say(text::kToleranceTooLarge, {std::to_string(most), std::to_string(kRuleCount),
                                                  std::to_string(ConditionsOn(conditions))});
        conditions.tolerance = static_cast<int>(*tolerance);
    }
    return {};
}

TParsed ParseArguments(const std::vector<std::string> &argv)
{
    TParsed parsed;
    TArgsResult read = ReadArgs(WithConditionOptions(kOptions), argv, 1);
    if (!read.error.empty()) {
        parsed.error = std::move(read.error);
        return parsed;
    }
    const TArgs &args = read.args;
    TOptions &opt = parsed.options;
    opt.help = args.Has("--help");
    opt.version = args.Has("--version");
    if (opt.help || opt.version)
        return parsed;

    // The previous draw is the first positional argument.
    if (args.positionals.empty()) {
        parsed.error = Say(text::kMissingDraw);
        return parsed;
    }
    opt.prev = args.positionals.front();
    opt.kill = TextSource(args, "--kill", "--kill-file");
    opt.banker = TextSource(args, "--banker", "--banker-file");
    opt.count = args.Has("--count");
    opt.check = args.Text("--check");
    opt.output = args.Text("--output");
    opt.explain = args.Text("--explain");
    opt.stats = args.Has("--stats");
    opt.json = args.Has("--json");
    // Condition errors are reported before the exclusivity and combination checks below.
    if (std::string error = ReadConditions(args, opt.conditions, opt.group); !error.empty()) {
        parsed.error = error;
        return parsed;
    }

    // Exclusive gives an empty text when at most one of its options is present.
    for (const std::string &error :
         {args.Exclusive({"--kill", "--kill-file"}), args.Exclusive({"--banker", "--banker-file"}),
          args.Exclusive({"--count", "--check", "--explain", "--stats"})})
        if (!error.empty()) {
            parsed.error = error;
            return parsed;
        }
    // Both files named "-" would read standard input twice. Only the first failing check below
    // sets the error.
    if (opt.kill.IsFile() && opt.banker.IsFile() && opt.kill.value == "-" && opt.banker.value == "-")
        parsed.error = Say(text::kStdinTwice, {"--kill-file", "--banker-file"});
    else if (opt.json && !opt.stats)
        parsed.error = Say(text::kGoesWith, {"--json", "--stats"});
    else if (opt.check && !IsThreeDigits(*opt.check))
        parsed.error = Say(text::kThreeDigits, {"--check"});
    else if (opt.explain && !IsThreeDigits(*opt.explain))
        parsed.error = Say(text::kThreeDigits, {"--explain"});
    return parsed;
}

} // namespace vostrel::cli

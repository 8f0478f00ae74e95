#include "options.h"

namespace vostrel::cli {

namespace {

using Kind = TOptionDecl::Kind;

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

bool IsThreeDigits(const std::string &text)
{
    return text.size() == 3 && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

TTextSource TextSource(const TArgs &args, const char *inlineName, const char *fileName)
{
    if (std::optional<std::string> value = args.Text(inlineName))
        return {TTextSource::Kind::Inline, *value};
    if (std::optional<std::string> value = args.Text(fileName))
        return {TTextSource::Kind::File, *value};
    return {};
}

TParsed ParseArguments(const std::vector<std::string> &argv)
{
    TParsed parsed;
    TArgsResult read = ReadArgs(kOptions, argv, 1);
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

    for (const std::string &error :
         {args.Exclusive({"--kill", "--kill-file"}), args.Exclusive({"--banker", "--banker-file"}),
          args.Exclusive({"--count", "--check", "--explain", "--stats"})})
        if (!error.empty()) {
            parsed.error = error;
            return parsed;
        }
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

#include "playchoice.h"

#include <array>
#include <vector>

#include "ansicodec.h"
#include "safewrite.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// The file's names, in TCondition order: short, ASCII, and stable, since a
// file written today is read by every later version.
constexpr std::array<std::string_view, kConditionCount> kFileNames = {
    "sum", "span", "odd", "big", "prime", "hundreds", "tens", "ones", "form"};

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<int> SmallNumber(std::string_view text)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoi(std::string(text));
}

} // namespace

bool TPlayChoice::operator==(const TPlayChoice &other) const
{
    return conditions.sets == other.conditions.sets && conditions.tolerance == other.conditions.tolerance &&
           group == other.group;
}

std::string PlayCountCaption(int count, const TPlayChoice &choice)
{
    if (!choice.AnyOn())
        return CountCaption(count);
    std::string on;
    const auto add = [&on](std::string_view word) { on += Ansi(on.empty() ? "" : "·") + Ansi(word); };
    if (ConditionsOn(choice.conditions) > 0)
        add("条件");
    if (choice.conditions.tolerance > 0)
        add("容错");
    if (choice.group)
        add("组选");
    return on + Ansi("：") + std::to_string(count) + Ansi(choice.group ? "组" : "注");
}

namespace {

std::vector<std::string> PlayItems(const TPlayChoice &choice)
{
    std::vector<std::string> items;
    for (int c = 0; c < kConditionCount; ++c) {
        const auto condition = static_cast<TCondition>(c);
        if (const auto &set = choice.conditions.sets[c])
            items.push_back(std::string(ConditionName(condition)) + Ansi("：") +
                            (*set == 0 ? Ansi("（无）") : ConditionListDisplay(condition, *set)));
    }
    if (choice.conditions.tolerance > 0)
        items.push_back(FormatMessage(Ansi("容错：%s 项"), std::to_string(choice.conditions.tolerance)));
    if (choice.group)
        items.push_back(Ansi("组选：结果按组列出，每组一注"));
    return items;
}

} // namespace

std::string PlayLines(const TPlayChoice &choice)
{
    std::string lines;
    for (const std::string &item : PlayItems(choice))
        lines += (lines.empty() ? "" : "\n") + item;
    return lines;
}

std::string PlayLine(const TPlayChoice &choice)
{
    std::string line;
    for (const std::string &item : PlayItems(choice))
        line += (line.empty() ? "" : Ansi("；")) + item;
    return line;
}

std::string PlayFileText(const TPlayChoice &choice)
{
    std::string text;
    for (int c = 0; c < kConditionCount; ++c)
        if (const auto &set = choice.conditions.sets[c])
            text += std::string(kFileNames[c]) + '=' +
                    AnsiToUtf8(ConditionListText(static_cast<TCondition>(c), *set)) + '\n';
    if (choice.conditions.tolerance > 0)
        text += "tolerance=" + std::to_string(choice.conditions.tolerance) + '\n';
    if (choice.group)
        text += "group=1\n";
    return text;
}

TPlayFileParse ParsePlayFile(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string gbkRead = IsUtf8(bytes) ? std::string() : AnsiToUtf8(bytes);
    std::string_view utf8 = gbkRead.empty() ? bytes : gbkRead;
    TPlayChoice choice;
    bool seen[kConditionCount + 2] = {};
    int lineNumber = 0;
    const auto refuse = [&lineNumber](const std::string &why) {
        return TPlayFileParse{std::nullopt,
                              FormatMessage(Ansi("第 %s 行：%s"), {std::to_string(lineNumber), why})};
    };
    while (!utf8.empty()) {
        ++lineNumber;
        const std::size_t end = utf8.find('\n');
        std::string_view line = TrimBlanks(utf8.substr(0, end));
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return refuse(Ansi("应为“名称=值”"));
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        int slot = -1;
        for (int c = 0; c < kConditionCount; ++c)
            if (name == kFileNames[c])
                slot = c;
        if (name == "tolerance")
            slot = kConditionCount;
        if (name == "group")
            slot = kConditionCount + 1;
        if (slot < 0)
            return refuse(FormatMessage(Ansi("不认识的名称 %s"), Utf8ToAnsi(name)));
        if (seen[slot])
            return refuse(FormatMessage(Ansi("%s 出现了两次"), Utf8ToAnsi(name)));
        seen[slot] = true;
        if (slot < kConditionCount) {
            const auto condition = static_cast<TCondition>(slot);
            // An empty set is written as nothing after '=': a condition that keeps nothing.
            if (value.empty()) {
                choice.conditions.sets[slot] = 0;
                continue;
            }
            const TListParse parse = ParseConditionList(condition, Utf8ToAnsi(value));
            if (!parse.set)
                return refuse(std::string(ConditionName(condition)) + Ansi("：") + parse.error);
            choice.conditions.sets[slot] = parse.set;
        } else if (slot == kConditionCount) {
            const std::optional<int> tolerance = SmallNumber(value);
            if (!tolerance)
                return refuse(Ansi("容错应为一个数"));
            choice.conditions.tolerance = *tolerance;
        } else {
            if (value != "0" && value != "1")
                return refuse(Ansi("组选应为 0 或 1"));
            choice.group = value == "1";
        }
    }
    if (choice.conditions.tolerance > MaxTolerance(choice.conditions))
        return TPlayFileParse{std::nullopt, Ansi("容错大于规则和条件的个数")};
    return TPlayFileParse{choice, {}};
}

std::string DefaultPlayFilePath()
{
    const std::string folder = UserConfigFolder();
    return folder.empty() ? folder : PathIn(folder, "conditions.txt");
}

std::string TPlaySettings::Load(const std::string &path)
{
    path_ = path;
    choice_ = {};
    held_ = saveError_ = {};
    if (path.empty())
        return {};
    std::string bytes;
    const TFileError read = ReadWholeFile(path, kPlayFileLimit, bytes);
    if (read.fault == TFileFault::Missing || read.fault == TFileFault::FolderMissing)
        return {}; // nothing chosen yet
    const std::string shownPath = Utf8ToAnsi(path);
    if (!read.Ok()) {
        // What cannot be read, a FIFO or a file too large for one, is not
        // ours to replace: it stays as it is, and this session's choice is
        // not written over it.
        held_ = read;
        return FormatMessage(Ansi("不能读取条件文件 %s：%s。这次不用条件，也不改写这个文件。"),
                             {shownPath, Ansi(FileFaultText(read))});
    }
    const TPlayFileParse parse = ParsePlayFile(bytes);
    if (parse.choice) {
        choice_ = *parse.choice;
        return {};
    }
    // Kept, not deleted: the player may want to see what was in it.
    if (const TFileError aside = RenameFile(path, path + ".bad"); !aside.Ok()) {
        held_ = aside;
        return FormatMessage(
            Ansi("条件文件 %s 已损坏（%s），不能改名（%s）。这次不用条件，也不改写这个文件。"),
            {shownPath, parse.error, Ansi(FileFaultText(aside))});
    }
    return FormatMessage(Ansi("条件文件 %s 已损坏（%s），已改名为 %s.bad，这次不用条件。"),
                         {shownPath, parse.error, shownPath});
}

TFileError TPlaySettings::Set(const TPlayChoice &choice)
{
    if (choice == choice_)
        return saveError_;
    choice_ = choice;
    for (const auto &[owner, changed] : listeners_)
        changed();
    if (path_.empty())
        return saveError_ = {};
    if (!held_.Ok())
        return saveError_ = held_;
    if (TFileError folder = MakeFolders(vostrel::FolderOf(path_)); !folder.Ok())
        return saveError_ = folder;
    return saveError_ = ReplaceFileWhole(path_, PlayFileText(choice_)).Error();
}

} // namespace vostrel::form

/*
 * Keeps the player's play choice (condition sets, tolerance and group flag) as UTF-8 "name=value"
 * lines. PlayFileText writes only the settings that differ from the defaults, and ParsePlayFile
 * reads them back. The parser accepts a byte-order mark, GBK bytes, CRLF ends, blank lines and '#'
 * lines, and it refuses unknown or repeated names. LoadConditionsFile and SaveConditionsFile wrap
 * these in the shared store's whole-file read and save. They map each fault to a TStoreError.
 */
#include "conditionsfile.h"

#include <array>

#include "ansicodec.h"
#include "platform.h"
#include "texts.h"
#include "utf8.h"

namespace vostrel {

namespace {

// The file's names, in TCondition order: short, ASCII, and stable, since a
// file written today is read by every later version.
constexpr std::array<std::string_view, kConditionCount> kFileNames = {
    "sum", "span", "odd", "big", "prime", "hundreds", "tens", "ones", "form"};

// Messages are written here as UTF-8 literals and handed out in the GBK form that
// TPlayFileParse::error holds.
std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// Strips a trailing '\r' as well, so a CRLF line parses like an LF one: " sum=3\r" becomes
// "sum=3".
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Only one or two digits pass, so std::stoi can neither throw nor overflow: "07" gives 7, while
// "", "-1" and "100" give nullopt.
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

std::string PlayFileText(const TPlayChoice &choice)
{
    std::string text;
    // Lines follow kFileNames order, and a condition with no set writes no line at all.
    for (int c = 0; c < kConditionCount; ++c)
        if (const auto &set = choice.conditions.sets[c])
            text += std::string(kFileNames[c]) + '=' +
                    AnsiToUtf8(ConditionListText(static_cast<TCondition>(c), *set)) + '\n';
    // A zero tolerance and group play off are the parser's defaults, so leaving them out reads
    // back the same.
    if (choice.conditions.tolerance > 0)
        text += "tolerance=" + std::to_string(choice.conditions.tolerance) + '\n';
    if (choice.group)
        text += "group=1\n";
    return text;
}

TPlayFileParse ParsePlayFile(std::string_view bytes)
{
    // The byte-order mark is dropped before the UTF-8 test so that it cannot decide the encoding.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // Bytes that are not valid UTF-8 are taken as GBK. When gbkRead is left empty, utf8 views the
    // original bytes.
    const std::string gbkRead = IsUtf8(bytes) ? std::string() : AnsiToUtf8(bytes);
    std::string_view utf8 = gbkRead.empty() ? bytes : gbkRead;
    TPlayChoice choice;
    // There is one flag per condition, then one for tolerance and one for group, in the same order
    // as the slot numbers below.
    bool seen[kConditionCount + 2] = {};
    int lineNumber = 0;
    // Captures lineNumber by reference, so each refusal names the line being read at that moment.
    const auto refuse = [&lineNumber](const std::string &why) {
        return TPlayFileParse{std::nullopt,
                              FormatMessage(Ansi("第 %s 行：%s"), {std::to_string(lineNumber), why})};
    };
    while (!utf8.empty()) {
        ++lineNumber;
        const std::size_t end = utf8.find('\n');
        std::string_view line = TrimBlanks(utf8.substr(0, end));
        // A last line without '\n' is consumed whole, which ends the loop.
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        // Skipped lines still advance lineNumber, so reported numbers match an editor's.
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
        // A repeat is refused even when it has the same value.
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
            // ParseConditionList works in GBK, so the UTF-8 value is converted back first.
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
            // Only the exact texts "0" and "1" are accepted.
            if (value != "0" && value != "1")
                return refuse(Ansi("组选应为 0 或 1"));
            choice.group = value == "1";
        }
    }
    // This check runs after every line, since the limit depends on the sets, so a tolerance line
    // may come before them. The error names no line.
    if (choice.conditions.tolerance > MaxTolerance(choice.conditions))
        return TPlayFileParse{std::nullopt, Ansi("容错大于规则和条件的个数")};
    return TPlayFileParse{choice, {}};
}

TConditionsLoad LoadConditionsFile(const TStorePlace &place)
{
    using Kind = TStoreError::Kind;
    TConditionsLoad load;
    if (place.path.empty()) {
        load.error = userstore::StoreError(Kind::NoPlace);
        return load;
    }
    std::string bytes;
    // Whole, without a lock: the file is only ever replaced whole, in one
    // rename, so a reader meets the old file or the new one and never half
    // of either.
    const TFileError read = ReadWholeFile(place.path, kConditionsStore.readLimit, bytes);
    // Nothing chosen yet; a named file must be in a folder that exists.
    if (read.fault == TFileFault::Missing || (read.fault == TFileFault::FolderMissing && place.makeFolder)) {
        // A missing file is not an error, and the default choice stands.
        load.missing = true;
        return load;
    }
    // TooLarge is tested before the general failure so that it keeps its own kind instead of
    // CannotRead.
    if (read.fault == TFileFault::TooLarge)
        load.error = userstore::StoreError(Kind::TooLarge);
    else if (!read.Ok())
        load.error = userstore::StoreError(Kind::CannotRead, read);
    else if (TPlayFileParse parse = ParsePlayFile(bytes); !parse.choice)
        load.error = userstore::StoreError(Kind::Damaged, {}, std::move(parse.error));
    else
        load.choice = *parse.choice;
    return load;
}

TStoreError SaveConditionsFile(const TStorePlace &place, const TPlayChoice &choice)
{
    using Kind = TStoreError::Kind;
    if (place.path.empty())
        return userstore::StoreError(Kind::NoPlace);
    // A failure to make the folder is reported as CannotWrite, and nothing is saved.
    if (place.makeFolder)
        if (TFileError folder = MakeFolders(FolderOf(place.path)); !folder.Ok())
            return userstore::StoreError(Kind::CannotWrite, folder);
    if (TFileError error = userstore::SaveFile(place.path, PlayFileText(choice)); !error.Ok())
        return userstore::StoreError(Kind::CannotWrite, error);
    return {};
}

} // namespace vostrel

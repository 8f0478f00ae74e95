/*
 * Keeps the player's choice of conditions, tolerance and group play. It turns that choice into
 * display text and into a small UTF-8 name=value file, and reads the file back. PlayFileText
 * writes only what is set, and ParsePlayFile accepts that shape, refusing lines without '=',
 * unknown names, repeated names and out-of-range values. TPlaySettings::Load finds the file
 * through the platform helpers, leaves a default choice when the file is missing, and renames a
 * corrupt one aside. Set then notifies listeners and rewrites the file on each real change. Each
 * platform block supplies the same three helpers.
 */
#include "playchoice.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "ansicodec.h"
#include "texts.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef FormatMessage
#else
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#endif

namespace vostrel::form {

namespace {

// The file's names, in TCondition order: short, ASCII, and stable, since a
// file written today is read by every later version.
constexpr std::array<std::string_view, kConditionCount> kFileNames = {
    "sum", "span", "odd", "big", "prime", "hundreds", "tens", "ones", "form"};

// Shorthand for the UTF-8 to ANSI conversion used by every message and display string built here;
// the file's own text stays UTF-8.
std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// Strips spaces and tabs at the front, and spaces, tabs and carriage returns at the back, so a
// file saved with CRLF line ends parses like one with LF.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Accepts one or two decimal digits and nothing else, so the result lies in 0..99: "07" gives 7,
// while "100", "-1" and "" give nothing. The length check also keeps std::stoi from overflowing.
std::optional<int> SmallNumber(std::string_view text)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoi(std::string(text));
}

#ifdef _WIN32

std::wstring Wide(const std::string &utf8)
{
    // The first call only measures the converted length; the second fills a string of exactly that
    // many units.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

std::string Narrow(const std::wstring &wide)
{
    // Same two-pass pattern as Wide: bytes are measured first, then converted into.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr,
                        nullptr);
    return utf8;
}

// Nothing when the file is missing; an empty optional's worth of bytes is an
// empty file.
std::optional<std::string> ReadSmall(const std::string &path, bool &missing)
{
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a missing file or folder counts as missing. Any other failure, such as a denied open,
    // leaves missing as the caller set it, so Load reports it instead of quietly using defaults.
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // Reading stops at end of file, on a read error, or once at least 1 MiB has been gathered, so
    // a huge file cannot fill memory. What was read so far is returned either way.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0 && bytes.size() < (1u << 20))
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool SetAside(const std::string &path)
{
    // The broken file becomes path.bad, replacing any earlier .bad, so only the latest corrupt
    // copy is kept.
    return MoveFileExW(Wide(path).c_str(), Wide(path + ".bad").c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

void MakeFolderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of("\\/");
    // Only the immediate parent folder is created, and a failure because it already exists is
    // ignored. The slash > 0 test skips a bare name and a path whose only separator is at the
    // start.
    if (slash != std::string::npos && slash > 0)
        CreateDirectoryW(Wide(path.substr(0, slash)).c_str(), nullptr); // its parent is %APPDATA%
}

#else

std::optional<std::string> ReadSmall(const std::string &path, bool &missing)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // ENOTDIR covers a path component that is a file rather than a folder. Other errors, such
        // as EACCES, are reported by Load.
        missing = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    // As on Windows, reading stops at end, on error, or once 1 MiB or more is held.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() < (1u << 20))
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

bool SetAside(const std::string &path)
{
    // std::rename replaces an existing .bad on POSIX, matching the Windows branch.
    return std::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

// ~/.config may not exist yet on a fresh account, so every missing folder
// on the way is made.
void MakeFolderOf(const std::string &path)
{
    // The search starts at index 1 so the root slash is skipped, and each later slash ends a
    // prefix to create. For example, /home/u/.config/vostrel/conditions.txt makes /home, /home/u,
    // /home/u/.config and /home/u/.config/vostrel. mkdir failing on folders that exist is ignored.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

#endif

} // namespace

bool TPlayChoice::operator==(const TPlayChoice &other) const
{
    // Compares every field that PlayFileText writes, so Set rewrites the file only when the text
    // could differ.
    return conditions.sets == other.conditions.sets && conditions.tolerance == other.conditions.tolerance &&
           group == other.group;
}

std::string PlayMarker(const TPlayChoice &choice)
{
    // Builds a short parenthesised tag from the number of conditions on, the tolerance when above
    // zero, and a group mark, joined by full-width commas. With none of these it returns an empty
    // string, so no marker is shown.
    std::string inside;
    const auto add = [&inside](const std::string &item) {
        if (!inside.empty())
            inside += Ansi("，");
        inside += item;
    };
    if (const int on = ConditionsOn(choice.conditions); on > 0)
        add(FormatMessage(Ansi("条件 %s"), std::to_string(on)));
    if (choice.conditions.tolerance > 0)
        add(FormatMessage(Ansi("容错 %s"), std::to_string(choice.conditions.tolerance)));
    if (choice.group)
        add(Ansi("组选"));
    return inside.empty() ? std::string() : Ansi("（") + inside + Ansi("）");
}

namespace {

std::vector<std::string> PlayItems(const TPlayChoice &choice)
{
    // Gives one item per condition whose set is present; an empty set (0) is shown with a none
    // mark instead of an empty list. Tolerance and group items follow only when active. PlayLines
    // and PlayLine differ only in the separator.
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
    // Writes one name=value line per present condition, with the list text converted to UTF-8,
    // then tolerance and group only when they differ from the default. A default choice yields an
    // empty text, which ParsePlayFile reads back as a default choice. Example: group play with
    // nothing else set gives exactly "group=1\n".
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

TPlayFileParse ParsePlayFile(std::string_view utf8)
{
    TPlayChoice choice;
    // One flag per condition, then tolerance at kConditionCount and group at kConditionCount + 1,
    // so each name may appear once.
    bool seen[kConditionCount + 2] = {};
    int lineNumber = 0;
    // lineNumber counts blank and comment lines too, so it matches the line an editor shows.
    // refuse captures it by reference and so reports the line being read.
    const auto refuse = [&lineNumber](const std::string &why) {
        return TPlayFileParse{std::nullopt,
                              FormatMessage(Ansi("第 %s 行：%s"), {std::to_string(lineNumber), why})};
    };
    while (!utf8.empty()) {
        ++lineNumber;
        const std::size_t end = utf8.find('\n');
        std::string_view line = TrimBlanks(utf8.substr(0, end));
        // Drops the line and its '\n'. A last line without a newline consumes the rest of the text
        // and ends the loop.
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
        // The two reserved names take the slots past the conditions; a name matching nothing keeps
        // slot -1 and is refused.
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
            // Only the exact texts 0 and 1 are accepted, so "true" or "01" is refused.
            if (value != "0" && value != "1")
                return refuse(Ansi("组选应为 0 或 1"));
            choice.group = value == "1";
        }
    }
    // Checked only after the whole file is read, because the limit depends on all the conditions
    // and a later line may add them. This error carries no line number.
    if (choice.conditions.tolerance > MaxTolerance(choice.conditions))
        return TPlayFileParse{std::nullopt, Ansi("容错大于规则和条件的个数")};
    return TPlayFileParse{choice, {}};
}

std::string DefaultPlayFilePath()
{
#ifdef _WIN32
    // 32768 units is the largest value a Windows environment variable can hold, so one call
    // suffices. A length of 0 means APPDATA is unset, and a length at or above the buffer means
    // the value did not fit; either gives an empty path, which Load treats as no file.
    std::wstring folder(32768, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(L"APPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0 || length >= folder.size())
        return {};
    folder.resize(length);
    return Narrow(folder) + "\\Vostrel\\conditions.txt";
#else
    // Only absolute values are used. An unset or relative XDG_CONFIG_HOME falls back to
    // HOME/.config, and with neither the empty path means the choice is not saved.
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/vostrel/conditions.txt";
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config/vostrel/conditions.txt";
    return {};
#endif
}

std::string TPlaySettings::Load(const std::string &path)
{
    // The path and a default choice are set first, so every early return leaves the settings
    // usable with no conditions. Set later writes to this path.
    path_ = path;
    choice_ = {};
    if (path.empty())
        return {};
    bool missing = false;
    const std::optional<std::string> bytes = ReadSmall(path, missing);
    if (!bytes) {
        // A missing file is the normal first run and returns no message; any other read failure is
        // reported.
        if (missing)
            return {};
        return FormatMessage(Ansi("不能读取条件文件 %s，这次不用条件。"), Utf8ToAnsi(path));
    }
    const TPlayFileParse parse = ParsePlayFile(*bytes);
    if (parse.choice) {
        choice_ = *parse.choice;
        return {};
    }
    // Kept, not deleted: the player may want to see what was in it.
    const bool setAside = SetAside(path);
    // When the rename fails, the message leaves out the .bad name, since the file is still in
    // place.
    if (!setAside)
        return FormatMessage(Ansi("条件文件 %s 已损坏（%s），这次不用条件。"),
                             {Utf8ToAnsi(path), parse.error});
    return FormatMessage(Ansi("条件文件 %s 已损坏（%s），已改名为 %s.bad，这次不用条件。"),
                         {Utf8ToAnsi(path), parse.error, Utf8ToAnsi(path)});
}

TWriteResult TPlaySettings::Set(const TPlayChoice &choice)
{
    // An unchanged choice neither notifies listeners nor rewrites the file.
    if (choice == choice_)
        return {};
    choice_ = choice;
    // Listeners run before the write, so windows update even when writing fails; the write's
    // result is returned to the caller.
    for (const auto &[owner, changed] : listeners_)
        changed();
    if (path_.empty())
        return {};
    // The folder is made first, since a fresh account may not have it yet.
    MakeFolderOf(path_);
    return WriteFileSafely(path_, PlayFileText(choice_));
}

} // namespace vostrel::form

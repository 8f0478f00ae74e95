/*
 * Turns a play choice into GBK texts: the count caption, hint lines, and the back-test note. It
 * also keeps the choice in its file. PlayLines and PlayLine share the items PlayItems builds. Load
 * comes first: it sets the path and held_, and Set checks both before any write. Set tells every
 * listener before it writes.
 */
#include "playchoice.h"

#include <vector>

#include "ansicodec.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

} // namespace

// Example: conditions on with group play and count 52 give "条件·组选：52组".
std::string PlayCountCaption(int count, const TPlayChoice &choice)
{
    if (!choice.AnyOn())
        return CountCaption(count);
    std::string on;
    // The "·" goes only before the second and later words.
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

// Items follow condition order, one for each condition with a set. A set equal to 0 shows "（无）"
// instead of its list.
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

// Everything from an earlier Load is cleared first. An empty path stops here, with nothing read or
// kept on disk.
std::string TPlaySettings::Load(const std::string &path)
{
    path_ = path;
    choice_ = {};
    held_ = saveError_ = {};
    if (path.empty())
        return {};
    const TConditionsLoad load = LoadConditionsFile(Place());
    const std::string shownPath = Utf8ToAnsi(path);
    if (load.error.kind == TStoreError::Kind::CannotRead || load.error.kind == TStoreError::Kind::TooLarge) {
        // What cannot be read, a FIFO or a file too large for one, is not
        // ours to replace: it stays as it is, and this session's choice is
        // not written over it.
        held_ = load.error.kind == TStoreError::Kind::TooLarge ? TFileError{TFileFault::TooLarge, 0}
                                                               : load.error.file;
        return FormatMessage(Ansi("不能读取条件文件 %s：%s。这次不用条件，也不改写这个文件。"),
                             {shownPath, Ansi(FileFaultText(held_))});
    }
    if (load.error.Ok()) {
        choice_ = load.choice;
        return {};
    }
    // Kept, not deleted: the player may want to see what was in it.
    if (const TFileError aside = RenameFile(path, path + ".bad"); !aside.Ok()) {
        // While held_ is not Ok, Set never writes the file.
        held_ = aside;
        return FormatMessage(
            Ansi("条件文件 %s 已损坏（%s），不能改名（%s）。这次不用条件，也不改写这个文件。"),
            {shownPath, load.error.detail, Ansi(FileFaultText(aside))});
    }
    // After a successful rename held_ stays Ok, so the next changed Set writes a new file at path.
    return FormatMessage(Ansi("条件文件 %s 已损坏（%s），已改名为 %s.bad，这次不用条件。"),
                         {shownPath, load.error.detail, shownPath});
}

TFileError TPlaySettings::Set(const TPlayChoice &choice)
{
    // A choice equal to the current one writes nothing and notifies no one; the last write's error
    // is returned again.
    if (choice == choice_)
        return saveError_;
    choice_ = choice;
    // Listeners hear of the change before the write, and even when the write fails.
    for (const auto &[owner, changed] : listeners_)
        changed();
    if (path_.empty())
        return saveError_ = {};
    if (!held_.Ok())
        return saveError_ = held_;
    return saveError_ = SaveConditionsFile(Place(), choice_).file;
}

} // namespace vostrel::form

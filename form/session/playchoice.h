// The conditions, the tolerance and group play the player chose in the
// conditions window: what the main window's Filter and the back-test use, and
// the one small file that keeps them between sessions. Texts are GBK at the
// functions' edges, except the file's, which is UTF-8.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "conditions.h"
#include "fileaccess.h"

namespace vostrel::form {

struct TPlayChoice {
    TConditions conditions; // with the tolerance
    bool group = false;     // 组选: the results box lists groups

    // Anything that makes a Filter run differ from the plain rules.
    bool AnyOn() const { return conditions.AnyOn() || conditions.tolerance > 0 || group; }
    bool operator==(const TPlayChoice &other) const;
};

// The count caption above the results box. With nothing on, the plain
// rules' "缩水结果：183注". Otherwise what is on takes the caption's first
// words, so that the caption still fits its label with every choice on and
// the largest count: "条件·容错：1000注", "组选：52组" (group play counts
// groups). Which conditions, and the tolerance, are in its hint.
std::string PlayCountCaption(int count, const TPlayChoice &choice);
// What is on, one item a line ("和值：10–17"), for a hint; empty with nothing on.
std::string PlayLines(const TPlayChoice &choice);
// The same on one line joined by "；", for the back-test's note.
std::string PlayLine(const TPlayChoice &choice);

// The file: "name=LIST" lines in UTF-8 (sum, span, odd, big, prime,
// hundreds, tens, ones, form; tolerance=N; group=1), only for what is on.
std::string PlayFileText(const TPlayChoice &choice);
struct TPlayFileParse {
    std::optional<TPlayChoice> choice;
    std::string error; // GBK: the line and what is wrong with it
};
// Reads the file's bytes as a player's editor may have saved them: UTF-8
// with or without a byte-order mark, or GBK; LF or CRLF line ends.
TPlayFileParse ParsePlayFile(std::string_view bytes);
// A larger file is not one the window wrote: it is refused, not cut.
inline constexpr std::size_t kPlayFileLimit = std::size_t{1} << 20;

// The file's place in the per-user configuration folder (UTF-8):
// $XDG_CONFIG_HOME/vostrel/conditions.txt, ~/.config/vostrel/conditions.txt,
// or %APPDATA%\Vostrel\conditions.txt on Windows; empty when none is known.
std::string DefaultPlayFilePath();

// The choice while the program runs, kept in its file. Listeners hear of
// every change (the back-test window's note line).
class TPlaySettings {
public:
    // Reads the file at path (empty: nothing is kept on disk). A damaged file
    // is renamed to "<path>.bad" and the choice starts empty; one that cannot
    // be read (not a regular file, too large, not allowed) is left as it is
    // and never written this session. The message to show then is returned
    // (GBK), else an empty text.
    std::string Load(const std::string &path);
    const TPlayChoice &Choice() const { return choice_; }
    // Takes a new choice and, if it differs, writes the file through the
    // safe writer. Why the file does not hold the choice in force: the last
    // write's failure, until a write succeeds; None when it does.
    TFileError Set(const TPlayChoice &choice);
    const std::string &Path() const { return path_; }

    void Listen(const void *owner, std::function<void()> changed) { listeners_[owner] = std::move(changed); }
    void Unlisten(const void *owner) { listeners_.erase(owner); }

private:
    std::string path_;
    TPlayChoice choice_;
    TFileError held_;      // why the file found at start is not to be written over
    TFileError saveError_; // why the file does not hold choice_
    std::map<const void *, std::function<void()>> listeners_;
};

} // namespace vostrel::form

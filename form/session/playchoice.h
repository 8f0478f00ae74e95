// The conditions, the tolerance and group play the player chose in the
// conditions window: what the main window's Filter and the back-test use,
// kept between sessions in their file (conditionsfile.h). Texts are GBK.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "conditionsfile.h"
#include "fileaccess.h"

namespace vostrel::form {

using vostrel::TPlayChoice;
// The file's text, as vostrel-cli reads it too.
using vostrel::DefaultPlayFilePath;
using vostrel::kPlayFileLimit;
using vostrel::ParsePlayFile;
using vostrel::PlayFileText;
using vostrel::TPlayFileParse;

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
    // The window's own file, wherever it was put: its folder is made when
    // the choice is first kept.
    TStorePlace Place() const { return {path_, true}; }

    std::string path_;
    TPlayChoice choice_;
    TFileError held_;      // why the file found at start is not to be written over
    TFileError saveError_; // why the file does not hold choice_
    std::map<const void *, std::function<void()>> listeners_;
};

} // namespace vostrel::form

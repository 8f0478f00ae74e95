// How every part of the program opens a file it reads, where the per-user
// folders are, and the one table of reasons a player reads when a file cannot
// be used. A FIFO, device or socket is refused before anything opens it, so
// that no reader blocks on a name that is not a file; the window programs and
// vostrel-cli share it, and nothing here knows a toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vostrel {

// What went wrong with a file, one kind for each thing a player can act on.
enum class TFileFault {
    None,
    Missing,       // no file of that name
    FolderMissing, // the folder it should be in does not exist
    IsFolder,      // the name is a folder
    NotRegular,    // a FIFO, device or socket: not a file the program keeps
    NoPermission,  // the system refuses this user (or the disk is read-only)
    InUse,         // another program holds it
    TooLarge,      // past the reader's limit, or the system's file-size limit
    DiskFull,      // the disk or the user's quota filled up
    HardLinked,    // the file has other names that a safe rewrite would part from it
    NoReader,      // a FIFO that nobody reads
    NameTooLong,   // the path or one of its names is longer than the system takes
    FolderRefuses, // the folder takes no new file, or no replacement of this one
    Other,         // anything else: systemError says what
};

struct TFileError {
    TFileFault fault = TFileFault::None;
    int systemError = 0; // errno (POSIX) or GetLastError() (Windows), when the system gave one

    bool Ok() const { return fault == TFileFault::None; }
    bool operator==(const TFileError &) const = default;
};

// The kind of a system error: errno on POSIX, GetLastError() on Windows.
TFileError FileErrorOf(int systemError);

// The reason in the player's words, UTF-8: "不存在", "不是普通文件（管道、设备或
// 套接字）", … and "系统错误 28" for what has no words of its own. Never the
// system's own text, which comes in the system's language and encoding.
std::string FileFaultText(const TFileError &error);

// What a path names, found without opening it (links followed).
struct TFileFacts {
    enum class Kind { Missing, Regular, Folder, Other };
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;              // a regular file's
    std::uint64_t links = 0;             // a regular file's hard links
    std::uint64_t volume = 0, index = 0; // the file's identity, equal for two names of one file
};
// Missing is not an error here: facts.kind says it. The error is for a path
// that cannot be looked at (no permission on a folder on the way, a name too long).
TFileError Inspect(const std::string &path, TFileFacts &facts);

// The file a path leads to once every symbolic link is followed, with the
// folders on the way made absolute; for a name that does not exist yet, its
// folder resolved and the name kept. A lock or a rewrite that goes to this
// path reaches the file itself, however it is named. The path unchanged when
// its folder cannot be resolved.
std::string ResolvedPath(const std::string &path);

// The folder part of a path ("." for a bare name) and a path in a folder.
std::string FolderOf(const std::string &path);
std::string PathIn(const std::string &folder, std::string_view name);
// Makes a folder and every folder above it that is missing.
TFileError MakeFolders(const std::string &folder);
// Gives a file another name in the same folder, replacing a file of that
// name: a link is renamed, not what it leads to.
TFileError RenameFile(const std::string &from, const std::string &to);

// The program's per-user folders, UTF-8, empty when none is known:
// $XDG_DATA_HOME/vostrel (else ~/.local/share/vostrel) and
// $XDG_CONFIG_HOME/vostrel (else ~/.config/vostrel) elsewhere than Windows, where
// both are the roaming application data folder's Vostrel.
std::string UserDataFolder();
std::string UserConfigFolder();

// A file opened for reading. A name that is not a regular file is refused
// before it is opened; with streams allowed (a FIFO or device named on a
// command line, as the shell's < reads it) such a name is opened and read to
// its end, and Size() is -1.
class TReadFile {
public:
    TReadFile() = default;
    TReadFile(const TReadFile &) = delete;
    TReadFile &operator=(const TReadFile &) = delete;
    ~TReadFile();

    enum class Streams { Refused, Allowed };
    TFileError Open(const std::string &path, Streams streams = Streams::Refused);
    // Reads the process's standard input ("-" on a command line), which is
    // left open when this is done with it.
    TFileError OpenStandardInput();
    // The size of a regular file as it was when opened; -1 for a stream.
    std::int64_t Size() const { return size_; }
    // Bytes read, 0 at the end; -1 on an error, which error then holds.
    long long Read(char *into, std::size_t count, TFileError &error);

private:
    std::intptr_t handle_ = -1;
    std::int64_t size_ = -1;
    bool owned_ = true;
};

// Reads all of a regular file: one larger than limit is TooLarge, refused by
// its size before a byte is read rather than cut. A missing file is Missing.
TFileError ReadWholeFile(const std::string &path, std::size_t limit, std::string &bytes);

#ifdef _WIN32
// Paths are UTF-8 inside the program and UTF-16 for the system.
std::wstring WidePath(std::string_view utf8);
std::string Utf8Path(std::wstring_view wide);
#endif

} // namespace vostrel

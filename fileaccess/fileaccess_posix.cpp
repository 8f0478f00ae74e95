// The file policy on Linux and other POSIX systems.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileaccess.h"

namespace vostrel {

TFileError FileErrorOf(int systemError)
{
    switch (systemError) {
    case 0:
        return {};
    case ENOENT:
        return {TFileFault::Missing, systemError};
    case ENOTDIR:
        return {TFileFault::FolderMissing, systemError};
    case EACCES:
    case EPERM:
    case EROFS:
        return {TFileFault::NoPermission, systemError};
    case EISDIR:
        return {TFileFault::IsFolder, systemError};
    case ENXIO:
        return {TFileFault::NoReader, systemError};
    case ENOSPC:
    case EDQUOT:
        return {TFileFault::DiskFull, systemError};
    case EFBIG:
        return {TFileFault::TooLarge, systemError};
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
        return {TFileFault::InUse, systemError};
    case ENAMETOOLONG:
        return {TFileFault::NameTooLong, systemError};
    default:
        return {TFileFault::Other, systemError};
    }
}

namespace {

TFileFacts FactsOf(const struct stat &st)
{
    TFileFacts facts;
    facts.kind = S_ISREG(st.st_mode)   ? TFileFacts::Kind::Regular
                 : S_ISDIR(st.st_mode) ? TFileFacts::Kind::Folder
                                       : TFileFacts::Kind::Other;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.links = static_cast<std::uint64_t>(st.st_nlink);
    facts.volume = static_cast<std::uint64_t>(st.st_dev);
    facts.index = static_cast<std::uint64_t>(st.st_ino);
    return facts;
}

// A missing name in a missing folder is told apart from a missing file: the
// player mistyped a folder, rather than names a file still to be made.
TFileError MissingError(const std::string &path, int error)
{
    if (error == ENOENT) {
        struct stat st {};
        if (::stat(FolderOf(path).c_str(), &st) != 0)
            return {TFileFault::FolderMissing, error};
    }
    return FileErrorOf(error);
}

TFileError RefusalOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    return {S_ISDIR(mode) ? TFileFault::IsFolder : TFileFault::NotRegular, 0};
}

std::string HomeFolder()
{
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return user->pw_dir;
    return {};
}

// Relative values are to be ignored, as the base-directory rules say.
std::string XdgFolder(const char *variable, const char *fallback)
{
    if (const char *value = std::getenv(variable); value && value[0] == '/')
        return PathIn(value, "vostrel");
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : PathIn(PathIn(home, fallback), "vostrel");
}

} // namespace

TFileError Inspect(const std::string &path, TFileFacts &facts)
{
    facts = {};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return MissingError(path, errno);
    }
    facts = FactsOf(st);
    return {};
}

std::string ResolvedPath(const std::string &path)
{
    if (path.empty())
        return path;
    if (char *real = ::realpath(path.c_str(), nullptr)) {
        std::string resolved = real;
        std::free(real);
        return resolved;
    }
    // A link to a file not yet made resolves to where that file will be.
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
            break;
        const std::string next(buffer, static_cast<std::size_t>(length));
        target = next[0] == '/' ? next : PathIn(FolderOf(target), next);
    }
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    char *folder = ::realpath(FolderOf(target).c_str(), nullptr);
    if (!folder || name.empty() || name == "." || name == "..") {
        std::free(folder);
        return path;
    }
    std::string resolved = PathIn(folder, name);
    std::free(folder);
    return resolved;
}

TFileError MakeFolders(const std::string &folder)
{
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return FileErrorOf(errno);
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return FileErrorOf(errno);
    if (!S_ISDIR(st.st_mode))
        return {TFileFault::FolderMissing, ENOTDIR};
    return {};
}

TFileError RenameFile(const std::string &from, const std::string &to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return MissingError(from, errno);
    return {};
}

std::string UserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

TReadFile::~TReadFile()
{
    if (handle_ >= 0 && owned_)
        ::close(static_cast<int>(handle_));
}

TFileError TReadFile::OpenStandardInput()
{
    handle_ = STDIN_FILENO;
    owned_ = false;
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0)
        return FileErrorOf(errno);
    size_ = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
    return {};
}

TFileError TReadFile::Open(const std::string &path, Streams streams)
{
    struct stat st {};
    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // a device may do anything at all on open.
    if (::stat(path.c_str(), &st) != 0)
        return MissingError(path, errno);
    // A socket is never a stream here: open() cannot read one, and the shell's
    // < refuses it too.
    const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
    if (!(stream && streams == Streams::Allowed))
        if (TFileError refusal = RefusalOfMode(st.st_mode); !refusal.Ok())
            return refusal;
    // Non-blocking as well, should the name have become a FIFO since; the
    // second look tells it. A stream the caller takes is opened as the shell
    // would, waiting for its writer.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (stream ? 0 : O_NONBLOCK);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return MissingError(path, errno);
    handle_ = fd;
    if (::fstat(fd, &st) != 0)
        return FileErrorOf(errno);
    if (S_ISREG(st.st_mode)) {
        // Reads of a regular file never wait; the flag only served the open.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        size_ = static_cast<std::int64_t>(st.st_size);
        return {};
    }
    if (S_ISDIR(st.st_mode) || streams == Streams::Refused)
        return RefusalOfMode(st.st_mode);
    size_ = -1;
    return {};
}

long long TReadFile::Read(char *into, std::size_t count, TFileError &error)
{
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into, count);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            error = FileErrorOf(errno);
            return -1;
        }
    }
}

} // namespace vostrel

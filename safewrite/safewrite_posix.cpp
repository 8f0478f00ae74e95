#include "safewrite.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vostrel {

namespace {

using Status = TWriteResult::Status;

TWriteResult Fail(Status status, int error, TFileFault fault = TFileFault::None)
{
    return TWriteResult{status, error, fault};
}

// Symbolic links are followed by hand rather than by realpath(), which fails
// for a link whose target does not exist yet: saving through such a link must
// create the target and keep the link.
bool ResolveLinks(std::string &path, int &error)
{
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        if (hops == 40) { // the kernel's own limit for a chain of links
            error = ELOOP;
            return false;
        }
        std::string target(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        if (target.empty()) {
            error = ENOENT;
            return false;
        }
        if (target.front() != '/') {
            // A relative target counts from the folder that holds the link.
            const auto slash = path.rfind('/');
            if (slash != std::string::npos)
                target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
}

std::string FolderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A reader that goes away while we write must cost a failed save, not the
// process: SIGPIPE is held back for this thread and a signal we caused is
// taken off again.
class TPipeSignalGuard {
public:
    TPipeSignalGuard()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
    }
    ~TPipeSignalGuard()
    {
        if (raised_ && !wasPending_) {
            sigset_t pipe, pending;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            // Only a pending signal is taken, so sigwait() returns at once.
            int taken = 0;
            if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1)
                sigwait(&pipe, &taken);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    TPipeSignalGuard(const TPipeSignalGuard &) = delete;
    TPipeSignalGuard &operator=(const TPipeSignalGuard &) = delete;
    void Raised() { raised_ = true; }

private:
    sigset_t old_{};
    bool wasPending_ = false;
    bool raised_ = false;
};

// Returns 0 or the errno of the write that fell short.
int WriteAll(int fd, std::string_view bytes)
{
    TPipeSignalGuard guard;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (errno == EPIPE)
                guard.Raised();
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// A short name of our own, so that a target name of the longest length the
// file system allows still leaves room for it; hidden, so a folder view does
// not flash it.
int CreateTemporary(const std::string &folder, std::string &name)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()) ^
                                     static_cast<unsigned>(std::time(nullptr)));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + (folder.back() == '/' ? "" : "/") + ".vostrel-";
        for (int i = 0; i < 6; ++i)
            name += kChars[pick(random)];
        // 0666 through the umask (and a default ACL) gives a new file the mode
        // a plain create would.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void SyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: some file systems refuse it for folders
        ::close(fd);
    }
}

enum class TTarget { Regular, Fifo, Device };

// Opens the existing target for writing with truncation and writes over it.
// A FIFO or device is opened without blocking: a FIFO with no reader, or a
// serial line waiting for its carrier, would hang the program for good. Only
// a FIFO whose reader the caller awaits is opened as the shell opens it.
TWriteResult WriteInPlace(const std::string &path, std::string_view bytes, TTarget target,
                          TAwaitReader await = TAwaitReader::No)
{
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    const bool nonBlocking =
        target == TTarget::Device || (target == TTarget::Fifo && await == TAwaitReader::No);
    if (nonBlocking)
        flags |= O_NONBLOCK;
    if (target == TTarget::Regular)
        flags |= O_CREAT | O_TRUNC;
    int fd;
    do
        fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail(Status::CannotCreate, errno);
    if (nonBlocking)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error == 0 ? TWriteResult{} : Fail(Status::ShortWrite, error);
}

enum class TReplace { Done, InPlace };

// Writes a temporary file in the target's folder and renames it over the
// target once every byte is on disk. Hands back InPlace when the folder does
// not let us make or rename a file there, so a writable file is still saved.
TReplace Replace(const std::string &path, std::string_view bytes, const struct stat *old,
                 TWriteResult &result)
{
    const std::string folder = FolderOf(path);
    std::string temp;
    const int fd = CreateTemporary(folder, temp);
    if (fd < 0) {
        if (old && (errno == EACCES || errno == EPERM || errno == EROFS))
            return TReplace::InPlace;
        // No temporary file in a folder that is not there: it is the folder
        // the player must make, not the file.
        result =
            Fail(Status::CannotCreate, errno, errno == ENOENT ? TFileFault::FolderMissing : TFileFault::None);
        return TReplace::Done;
    }
    if (old) {
        // Owner first: a change of owner clears the set-user-ID bits that the
        // mode then puts back. Only root may give a file away; a group we
        // belong to is worth keeping on its own.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        ::fchmod(fd, old->st_mode & 07777);
    }

    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        result = Fail(Status::ShortWrite, error);
        return TReplace::Done;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        // A sticky folder such as /tmp lets only the owner replace a file
        // that we may still write.
        if (old && (renameError == EACCES || renameError == EPERM))
            return TReplace::InPlace;
        result = Fail(Status::CannotCreate, renameError);
        return TReplace::Done;
    }
    SyncFolder(folder);
    result = {};
    return TReplace::Done;
}

} // namespace

TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(path, bytes, TAwaitReader::No);
}

TWriteResult WriteFileSafely(const std::string &pathIn, std::string_view bytes, TAwaitReader await)
{
    if (pathIn.empty())
        return Fail(Status::CannotCreate, ENOENT);
    std::string path = pathIn;
    int error = 0;
    if (!ResolveLinks(path, error))
        return Fail(Status::CannotCreate, error);

    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return Fail(Status::CannotCreate, errno);
        TWriteResult result;
        Replace(path, bytes, nullptr, result);
        return result;
    }

    // A file the user may not write is refused, as opening it would be; a
    // rename in a writable folder would otherwise replace it all the same.
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0)
        return Fail(Status::CannotCreate, errno);
    if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
        TWriteResult result;
        if (Replace(path, bytes, &st, result) == TReplace::Done)
            return result;
        return WriteInPlace(path, bytes, TTarget::Regular);
    }
    if (S_ISREG(st.st_mode))
        return WriteInPlace(path, bytes, TTarget::Regular); // a rename would break the other links
    if (S_ISFIFO(st.st_mode))
        return WriteInPlace(path, bytes, TTarget::Fifo, await);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return WriteInPlace(path, bytes, TTarget::Device);
    if (S_ISDIR(st.st_mode))
        return Fail(Status::CannotCreate, EISDIR, TFileFault::IsFolder);
    // A socket takes no bytes through open(), which would answer as a FIFO
    // without a reader does.
    return Fail(Status::CannotCreate, S_ISSOCK(st.st_mode) ? ENXIO : EINVAL, TFileFault::NotRegular);
}

} // namespace vostrel

#include "safewrite.h"
#include "safewrite_detail.h"
#include "temporary_posix.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vostrel {

using detail::TPolicy;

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

void SyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: some file systems refuse it for folders
        ::close(fd);
    }
}

enum class TTarget { Regular, Fifo, Device };

// The room the new bytes need beyond the old file's, taken before any of them
// goes over the old ones: 0, or why there is none. The old bytes and size stay.
int Reserve(int fd, std::uint64_t oldSize, std::uint64_t newSize)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && newSize > limit.rlim_cur)
        return EFBIG;
    if (newSize <= oldSize)
        return 0;
    int error = 0;
#ifdef FALLOC_FL_KEEP_SIZE
    do
        error = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) == 0 ? 0 : errno;
    while (error == EINTR);
    if (error != EOPNOTSUPP && error != ENOSYS)
        return error;
#endif
    error = ::posix_fallocate(fd, static_cast<off_t>(oldSize), static_cast<off_t>(newSize - oldSize));
    if (error == 0)
        return 0;
    (void)!::ftruncate(fd, static_cast<off_t>(oldSize)); // blocks it took before the disk filled
    if (error != EOPNOTSUPP && error != EINVAL && error != ENOSYS)
        return error;
    // A file system that reserves nothing: the free room must do.
    struct statvfs disk {};
    if (::fstatvfs(fd, &disk) == 0 &&
        static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize < newSize - oldSize)
        return ENOSPC;
    return 0;
}

// Writes over the existing target. A regular file keeps its bytes until the
// room for the new ones is reserved, and is cut to the new size after them.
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
        flags |= O_CREAT;
    int fd;
    do
        fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail(Status::CannotCreate, errno);
    if (nonBlocking)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    int error = 0;
    struct stat st {};
    if (target == TTarget::Regular) {
        if (::fstat(fd, &st) != 0)
            error = errno;
        else if (S_ISREG(st.st_mode))
            error = Reserve(fd, static_cast<std::uint64_t>(st.st_size), bytes.size());
        if (error != 0) {
            ::close(fd);
            return Fail(Status::ShortWrite, error);
        }
    }
    error = WriteAll(fd, bytes);
    if (error == 0 && target == TTarget::Regular && S_ISREG(st.st_mode) &&
        (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0))
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error == 0 ? TWriteResult{} : Fail(Status::ShortWrite, error);
}

enum class TReplace { Done, InPlace };

// Writes a temporary file in the target's folder and renames it over the
// target once every byte is on disk. Hands back InPlace when the folder does
// not let us make or rename a file there, with result saying why.
TReplace Replace(const std::string &path, std::string_view bytes, const struct stat *old,
                 TWriteResult &result)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = TemporaryPrefix(posixtemp::NameOf(path));
    posixtemp::RemoveLeftovers(folder, prefix);
    std::string temp;
    int lock = -1;
    const int fd = posixtemp::CreateTemporary(folder, prefix, temp, lock);
    if (fd < 0) {
        const int error = errno;
        if (old && (error == EACCES || error == EPERM || error == EROFS)) {
            result = Fail(Status::CannotCreate, error, TFileFault::FolderRefuses);
            return TReplace::InPlace;
        }
        // No temporary file in a folder that is not there: it is the folder
        // the player must make, not the file.
        result =
            Fail(Status::CannotCreate, error, error == ENOENT ? TFileFault::FolderMissing : TFileFault::None);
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
    auto release = [&] {
        if (lock >= 0)
            ::close(lock);
    };
    if (error != 0) {
        ::unlink(temp.c_str());
        release();
        result = Fail(Status::ShortWrite, error);
        return TReplace::Done;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        release();
        // A sticky folder such as /tmp lets only the owner replace a file
        // that we may still write.
        if (old && (renameError == EACCES || renameError == EPERM)) {
            result = Fail(Status::CannotCreate, renameError, TFileFault::FolderRefuses);
            return TReplace::InPlace;
        }
        result = Fail(Status::CannotCreate, renameError);
        return TReplace::Done;
    }
    release();
    SyncFolder(folder);
    result = {};
    return TReplace::Done;
}

TWriteResult Write(const std::string &pathIn, std::string_view bytes, TAwaitReader await, TPolicy policy)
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

    const bool whole = policy == TPolicy::Whole;
    // A file the user may not write is refused, as opening it would be; a
    // rename in a writable folder would otherwise replace it all the same.
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0)
        return Fail(Status::CannotCreate, errno);
    if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
        TWriteResult result;
        if (Replace(path, bytes, &st, result) == TReplace::Done || whole)
            return result;
        return WriteInPlace(path, bytes, TTarget::Regular);
    }
    if (S_ISDIR(st.st_mode))
        return Fail(Status::CannotCreate, EISDIR, TFileFault::IsFolder);
    if (S_ISREG(st.st_mode)) // a rename would break the other links
        return whole ? Fail(Status::CannotCreate, 0, TFileFault::HardLinked)
                     : WriteInPlace(path, bytes, TTarget::Regular);
    if (whole)
        return Fail(Status::CannotCreate, 0, TFileFault::NotRegular);
    if (S_ISFIFO(st.st_mode))
        return WriteInPlace(path, bytes, TTarget::Fifo, await);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return WriteInPlace(path, bytes, TTarget::Device);
    // A socket takes no bytes through open(), which would answer as a FIFO
    // without a reader does.
    return Fail(Status::CannotCreate, S_ISSOCK(st.st_mode) ? ENXIO : EINVAL, TFileFault::NotRegular);
}

} // namespace

TWriteResult detail::WriteWithPolicy(const std::string &path, std::string_view bytes, TAwaitReader await,
                                     TPolicy policy)
{
    return Write(path, bytes, await, policy);
}

} // namespace vostrel

// The ledger file on Linux and other POSIX systems: flock on a file of its own.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "ledgerfile.h"
#include "platform.h"

namespace vostrel {

// Looks in XDG_DATA_HOME, then HOME, then the user's password entry, taking each only when it is
// an absolute path; any place found here sets makeFolder, so the first change makes the folder.
TLedgerPlace DefaultLedgerPlace()
{
    // Relative values are to be ignored, as the base-directory rules say.
    const char *data = std::getenv("XDG_DATA_HOME");
    // For example XDG_DATA_HOME="/data" gives "/data/vostrel/ledger.csv", while a relative value
    // falls through to HOME.
    if (data && data[0] == '/')
        return {std::string(data) + "/vostrel/ledger.csv", true};
    std::string home;
    if (const char *value = std::getenv("HOME"); value && value[0] == '/')
        home = value;
    else if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        home = user->pw_dir;
    // With no absolute home anywhere the path is empty, which Open reports as NoPlace.
    if (home.empty())
        return {};
    return {home + "/.local/share/vostrel/ledger.csv", true};
}

namespace ledgerfile {

const int kFolderMissing = ENOENT;

namespace {

class TFlock final : public TLock {
public:
    explicit TFlock(int fd) : fd_(fd) {}
    // The lock lasts exactly as long as this object, since the descriptor is closed only here.
    ~TFlock() override { ::close(fd_); } // closing lets the lock go

private:
    int fd_;
};

// "ledger.csv" gives ".", "/ledger.csv" gives "/", and "/a/b/ledger.csv" gives "/a/b".
std::string FolderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

TLockStatus Lock(const std::string &lockPath, std::chrono::milliseconds wait, std::unique_ptr<TLock> &lock,
                 int &error)
{
    // The lock file is made if absent; O_CLOEXEC stops a started program from inheriting the
    // descriptor and so keeping the lock.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = errno;
        return TLockStatus::Failed;
    }
    // Polled rather than a blocking flock, so that the wait has a bound.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock = std::make_unique<TFlock>(fd);
            return TLockStatus::Held;
        }
        // EINTR is treated like a held lock and tried again; any other error closes the descriptor
        // and fails with its errno.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            ::close(fd);
            return TLockStatus::Failed;
        }
        // Checked only after a failed try, so a zero wait still tries once; tries come 2 ms apart.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return TLockStatus::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TReadStatus ReadAll(const std::string &path, std::size_t limit, std::string &bytes, int &error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return errno == ENOENT ? TReadStatus::Missing : TReadStatus::Failed;
    }
    struct stat st {};
    // A directory reports EISDIR; any other non-regular file reports fstat's errno, or EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : errno ? errno : EINVAL;
        ::close(fd);
        return TReadStatus::Failed;
    }
    // The size is checked before anything is allocated.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return TReadStatus::TooLarge;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        // An early end of file counts as EIO, so a file that shrinks while read fails instead of
        // returning short bytes.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            ::close(fd);
            return TReadStatus::Failed;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return TReadStatus::Read;
}

bool MakeFolderFor(const std::string &path, int &error)
{
    const std::string folder = FolderOf(path);
    // Makes each prefix ending before a slash, then the whole folder: "/a/b" makes "/a", then
    // "/a/b"; existing ones (EEXIST) are passed over.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    return true;
}

bool FolderExists(const std::string &path)
{
    struct stat st {};
    return ::stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace ledgerfile

} // namespace vostrel

// The ledger file on Linux and other POSIX systems: flock on a file of its own.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform.h"
#include "store.h"

namespace vostrel::userstore {

namespace {

class TFlock final : public TLock {
public:
    explicit TFlock(int fd) : fd_(fd) {}
    ~TFlock() override { ::close(fd_); } // closing lets the lock go

    std::string Read() override
    {
        char buffer[256];
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    TFileError Write(std::string_view bytes) override
    {
        // Written over the old bytes, then cut: a lock file of one block
        // never needs a new one, even on a full disk.
        if (::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
            ::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd_) != 0)
            return FileErrorOf(errno ? errno : EIO);
        return {};
    }

private:
    int fd_;
};

TStamp StampOf(const struct stat &st)
{
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000u +
                static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
            static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

TLockStatus Lock(const std::string &lockPath, const TStoreWait &wait, std::unique_ptr<TLock> &lock,
                 TFileError &error)
{
    // O_NONBLOCK: should the name be a FIFO after all, the open must not wait.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = FileErrorOf(errno);
        return TLockStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = {TFileFault::NotRegular, 0};
        ::close(fd);
        return TLockStatus::Failed;
    }
    // Polled rather than a blocking flock, so that the wait has a bound and
    // the player can give up.
    const auto deadline = std::chrono::steady_clock::now() + wait.most;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock = std::make_unique<TFlock>(fd);
            return TLockStatus::Held;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = FileErrorOf(errno);
            ::close(fd);
            return TLockStatus::Failed;
        }
        if (wait.waiting)
            *wait.waiting = true;
        if (wait.giveUp && *wait.giveUp) {
            ::close(fd);
            return TLockStatus::GaveUp;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return TLockStatus::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool StampOf(const std::string &path, TStamp &stamp)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = StampOf(st);
    return true;
}

TFileError Append(const std::string &path, const TStamp &stamp, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return FileErrorOf(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || StampOf(st).index != stamp.index ||
        StampOf(st).volume != stamp.volume || StampOf(st).size != stamp.size) {
        ::close(fd);
        return {TFileFault::InUse, 0}; // changed by a program that took no lock
    }
    const auto at = static_cast<off_t>(stamp.size);
    // Past a file-size limit the entry could only be cut short, or the
    // program killed for it halfway: it is refused before a byte is written.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        stamp.size + bytes.size() > limit.rlim_cur) {
        ::close(fd);
        return FileErrorOf(EFBIG);
    }
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        // Cutting back needs no space on the disk.
        (void)!::ftruncate(fd, at);
        ::fsync(fd);
    }
    ::close(fd);
    return FileErrorOf(error);
}

TFileError CutTo(const std::string &path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return FileErrorOf(errno);
    int error = 0;
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    return FileErrorOf(error);
}

} // namespace vostrel::userstore

#include "temporary_posix.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vostrel::posixtemp {

namespace {

constexpr std::size_t kRandomChars = 6;

} // namespace

std::string NameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string &folder, const std::string &name)
{
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// A temporary file of a write under way is locked by its writer; one that
// nobody locks was left by a write that was killed, and goes. A folder we may
// not change keeps its leftovers: nothing of ours can be made there either.
void RemoveLeftovers(const std::string &folder, const std::string &prefix)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kRandomChars || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = Join(folder, std::string(name));
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {
        }, named{};
        // The name must still be the file locked: a writer may have renamed it
        // into place since.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// A short name of our own, so that a target name of the longest length the
// file system allows still leaves room for it; hidden, so a folder view does
// not flash it; locked while it lives, through lock, a second descriptor that
// outlives the writing one until the rename is done.
int CreateTemporary(const std::string &folder, const std::string &prefix, std::string &name, int &lock)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()) ^
                                     static_cast<unsigned>(std::time(nullptr)));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = Join(folder, prefix);
        for (std::size_t i = 0; i < kRandomChars; ++i)
            name += kChars[pick(random)];
        // 0666 through the umask (and a default ACL) gives a new file the mode
        // a plain create would.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0) {
            lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (lock >= 0)
                (void)::flock(lock, LOCK_EX | LOCK_NB);
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace vostrel::posixtemp

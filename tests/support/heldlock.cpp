/*
 * Holds an exclusive flock on the given name plus ".lock" from construction until Release or
 * destruction.
 */
#include "heldlock.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vostrel::test {

THeldLock::THeldLock(const std::string &file)
{
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    fd_ = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Without LOCK_NB, flock waits for any other holder, so construction blocks rather than fails.
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) {
        std::fprintf(stderr, "cannot hold the lock of %s\n", file.c_str());
        std::abort();
    }
}

void THeldLock::Release()
{
    // Setting fd_ to -1 makes later calls, the destructor's included, do nothing.
    if (fd_ >= 0)
        close(std::exchange(fd_, -1));
}

} // namespace vostrel::test

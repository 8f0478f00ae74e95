// What the safe writer's tests share: the bytes written, the files made, the
// folder's listing, and the writer run in a child as root, as an ordinary user
// or under a file-size limit.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process.h"
#include "safewrite.h"

namespace vostrel::test {

constexpr uid_t kNobody = 65534;
inline const std::string kEarlier = "an earlier file, longer than nothing";

// Above the file-size limit used as a full disk, below what a pipe buffers.
inline const std::string kNew = [] {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + ' ';
    return text;
}();

// FullDisk: a file-size limit below the new bytes, which acts as a full disk.
enum class As { Root, Nobody, FullDisk, NobodyFullDisk };
inline void MakeFile(const std::string &path, mode_t mode, uid_t owner = 0)
{
    WriteFileBytes(path, kEarlier);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
}

inline void MakeNode(const std::string &path, mode_t type, dev_t device = 0)
{
    ASSERT_EQ(mknod(path.c_str(), type | 0600, device), 0) << path << ": " << std::strerror(errno);
}

// Every path under the folder, links not followed (a looping link must be
// listed, not resolved).
inline void AddEntries(const std::string &dir, const std::string &prefix, std::set<std::string> &names)
{
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = prefix + entry.path().filename().string();
        names.insert(name);
        if (std::filesystem::is_directory(entry.symlink_status()))
            AddEntries(entry.path().string(), name + "/", names);
    }
}

inline std::set<std::string> Entries(const std::string &dir)
{
    std::set<std::string> names;
    AddEntries(dir, "", names);
    return names;
}

using TWriter = TWriteResult (*)(const std::string &, std::string_view);

inline TWriteResult WriteSafely(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(path, bytes);
}

// Runs the writer in a child, so that a change of user or a file-size limit
// stays there; returns what answer makes of its result, or -1 when the child
// failed otherwise.
inline int WriteInChild(
    const std::string &dir, const std::string &target, As as, const std::string &bytes = kNew,
    TWriter writer = WriteSafely,
    int (*answer)(const TWriteResult &) = [](const TWriteResult &r) { return static_cast<int>(r.status); })
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(100);
        const bool nobody = as == As::Nobody || as == As::NobodyFullDisk;
        if (nobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(101);
        if (as == As::FullDisk || as == As::NobodyFullDisk) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(102);
        }
        _exit(answer(writer(target, bytes)));
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace vostrel::test

/*
 * Creates each awkward kind of name in the folder, throwing when a node, link or socket cannot be
 * made, and returns them labelled, with only the symlink and hard-link entries marked as regular
 * files.
 */
#include "hostile_paths.h"

#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "process.h"

namespace vostrel::test {

namespace {

void Check(bool ok, const std::string &what)
{
    if (!ok)
        throw std::runtime_error("cannot make " + what);
}

} // namespace

std::vector<THostilePath> HostilePaths(const std::string &folder)
{
    const auto at = [&folder](const char *name) { return folder + "/" + name; };
    Check(mkfifo(at("fifo").c_str(), 0600) == 0, "fifo");
    Check(mkdir(at("folder").c_str(), 0700) == 0, "folder");
    // A symbolic link to /dev/zero, so "device" reaches a character device through a link.
    Check(symlink("/dev/zero", at("device").c_str()) == 0, "device");
    Check(symlink(at("fifo").c_str(), at("link-to-fifo").c_str()) == 0, "link-to-fifo");
    // The link points at a name that is never created.
    Check(symlink(at("nowhere").c_str(), at("dangling").c_str()) == 0, "dangling");
    WriteFileBytes(at("target"), "earlier\n");
    Check(symlink(at("target").c_str(), at("link").c_str()) == 0, "link");
    WriteFileBytes(at("linked"), "earlier\n");
    // The second name gives the file a link count of two.
    Check(link(at("linked").c_str(), at("second-name").c_str()) == 0, "hard link");

    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = at("socket");
    // The path must be shorter than sun_path so the zeroed address keeps a terminating zero.
    Check(fd >= 0 && socketPath.size() < sizeof address.sun_path, "socket");
    socketPath.copy(address.sun_path, socketPath.size());
    // bind leaves a socket file at the path, which stays after the descriptor is closed.
    Check(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0, "socket");
    close(fd);

    // The missing-folder path is never created, so its folder does not exist.
    return {
        {"fifo", at("fifo")},
        {"folder", at("folder")},
        {"device", at("device")},
        {"socket", socketPath},
        {"link-to-fifo", at("link-to-fifo")},
        {"dangling-link", at("dangling")},
        {"missing-folder", at("no-such-folder/file")},
        {"symlink", at("link"), true},
        {"hard-link", at("linked"), true},
    };
}

} // namespace vostrel::test

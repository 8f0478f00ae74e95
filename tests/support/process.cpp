/*
 * Runs a program as a child with a chosen environment and input and collects its output, status
 * and peak memory, beside helpers for files, temporary folders and program copies any user can
 * run. RunProcess builds its arrays before fork, wires three pipes to the child's standard
 * streams, then polls in one loop that feeds input and drains both outputs before reaping the
 * child.
 */
#include "process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vostrel::test {

namespace {

// The child's environment: ours, with the given NAME=value entries replacing
// or adding to it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string> &overrides)
{
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        // An entry's name is the text before its first '='; an entry without '=' is all name.
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string &o : overrides)
            replaced = replaced || std::string_view(o).substr(0, o.find('=')) == name;
        if (!replaced)
            entries.emplace_back(text);
    }
    // Overrides go last, after every inherited entry they did not replace.
    entries.insert(entries.end(), overrides.begin(), overrides.end());
    return entries;
}

std::vector<char *> Pointers(const std::vector<std::string> &strings)
{
    // The pointers point into the strings, which must outlive their use by execve; the final null
    // ends the list as execve needs.
    std::vector<char *> pointers;
    for (const std::string &s : strings)
        pointers.push_back(const_cast<char *>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

TProcessResult RunProcess(const std::vector<std::string> &argv, const TProcessOptions &options)
{
    // Everything the child needs is built before fork(): after it only
    // async-signal-safe calls are allowed, since another thread of ours (a
    // FIFO writer, say) may hold the allocator's lock at that moment.
    const std::vector<std::string> environment = ChildEnvironment(options.environment);
    std::vector<char *> args = Pointers(argv);
    std::vector<char *> envp = Pointers(environment);

    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The originals are closed so that the parent's close of its input end gives the child end
        // of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        // The parent ignores SIGPIPE during a run, and an ignored signal stays ignored across
        // execve, so the child gets the default back.
        signal(SIGPIPE, SIG_DFL);
        if (options.inChild)
            options.inChild();
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent drops the child's ends, so its reads see end of file once the child exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    // Feed and drain at once, so a large input or output cannot deadlock.
    signal(SIGPIPE, SIG_IGN);
    TProcessResult result;
    std::size_t written = 0; // of the current copy of the input
    // The input is sent inputRepeat times over; with empty input, stdin is closed at once.
    std::size_t copiesLeft = options.input.empty() ? 0 : options.inputRepeat;
    int inFd = in[1];
    if (copiesLeft == 0) {
        close(inFd);
        inFd = -1;
    }
    int outFd = out[0], errFd = err[0];
    char buffer[1 << 16];
    while (outFd >= 0 || errFd >= 0) {
        // poll skips entries whose fd is negative, so closed streams drop out without rebuilding
        // the array.
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2; ++k) {
            int &fd = k == 0 ? outFd : errFd;
            if (fd >= 0 && (fds[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                // A read of zero (end of file) or an error closes that stream.
                if (n > 0) {
                    (k == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
                } else {
                    close(fd);
                    fd = -1;
                }
            }
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inFd, options.input.data() + written,
                                    std::min<std::size_t>(options.input.size() - written, 1 << 16));
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // A finished copy starts the next: 100 bytes with inputRepeat 3 send 300 bytes in all.
            if (written == options.input.size()) {
                written = 0;
                --copiesLeft;
            }
            // A failed write, such as EPIPE from a child that closed its input, stops feeding.
            if (n < 0 || copiesLeft == 0) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0)
        close(inFd);

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.peakKb = usage.ru_maxrss;
    // A death by signal maps to 128 plus its number, as shells report it: SIGKILL gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string ReadFileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable file reads as "<missing>" rather than failing.
    if (!file)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFileBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TTempDir::TTempDir(TReach reach)
{
    // Everyone uses /tmp itself; otherwise the folder comes from temp_directory_path, which
    // honours TMPDIR.
    const std::filesystem::path parent =
        reach == TReach::Everyone ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "vostrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp makes the folder 0700; 0755 lets other users enter and read it.
    if (reach == TReach::Everyone && chmod(path_.c_str(), 0755) != 0)
        throw std::runtime_error("chmod failed: " + path_);
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// Copies a file into a folder, readable and runnable by everyone.
std::string CopyForEveryone(const std::string &file, const std::string &dir)
{
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(dir) / fs::path(file).filename();
    fs::copy_file(file, copy);
    fs::permissions(copy, fs::perms(0755));
    return copy.string();
}

} // namespace

TProgramCopy::TProgramCopy(const std::string &program) : path_(CopyForEveryone(program, dir_.path()))
{
    const char *lsan = std::getenv("LSAN_OPTIONS");
    if (!lsan)
        return;
    // LSAN_OPTIONS holds name=value pairs parted by ':'.
    std::string options;
    std::string_view rest(lsan);
    while (!rest.empty()) {
        // find gives npos when no ':' is left, capped here to the rest's length.
        const std::size_t end = std::min(rest.find(':'), rest.size());
        std::string option(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::string key = "suppressions=";
        // A suppressions file is copied into the same folder, readable by everyone, and the option
        // is pointed at the copy.
        if (option.rfind(key, 0) == 0)
            option = key + CopyForEveryone(option.substr(key.size()), dir_.path());
        options += (options.empty() ? "" : ":") + option;
    }
    environment_.push_back("LSAN_OPTIONS=" + options);
}

} // namespace vostrel::test

#include "io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "safewrite.h"

namespace vostrel::cli {

namespace {

std::string Describe(const std::string &path, int error)
{
    const std::string name = path == "-" ? std::string("standard input") : path;
    return name + ": " + std::strerror(error);
}

} // namespace

std::string StreamFile(const std::string &path, const std::function<bool(std::string_view)> &feed)
{
    std::FILE *file = nullptr;
    if (path == "-") {
        file = stdin;
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    } else {
#ifdef _WIN32
        // Paths arrive as UTF-8; the narrow fopen would read them in the ANSI
        // code page.
        const int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 1), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), units);
        file = _wfopen(wide.c_str(), L"rb");
#else
        file = std::fopen(path.c_str(), "rb");
#endif
        if (!file)
            return Describe(path, errno);
    }

    std::vector<char> buffer(std::size_t{1} << 16);
    std::uint64_t total = 0;
    std::string error;
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got > 0) {
            total += got;
            if (total > kMaxInputBytes) {
                error = (path == "-" ? std::string("standard input") : path) + ": more than 1 GiB of input";
                break;
            }
            if (!feed(std::string_view(buffer.data(), got)))
                break;
        }
        if (got < buffer.size()) {
            if (std::ferror(file))
                error = Describe(path, errno ? errno : EIO);
            break;
        }
    }
    if (file != stdin)
        std::fclose(file);
    return error;
}

bool WriteStdout(std::string_view bytes)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return false;
    return std::fflush(stdout) == 0;
}

std::string WriteFileReplacing(const std::string &path, std::string_view bytes)
{
    if (path == "-")
        return WriteStdout(bytes) ? std::string() : Describe("standard output", errno);
    const TWriteResult result = WriteFileSafely(path, bytes);
    if (result.Ok())
        return {};
    // errno on POSIX, GetLastError() on Windows: the system category reads both.
    return path + ": " + std::system_category().message(result.systemError);
}

} // namespace vostrel::cli

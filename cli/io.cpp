#include "io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "safewrite.h"

namespace vostrel::cli {

namespace {

#ifdef _WIN32
// Paths arrive as UTF-8; the narrow calls would read them in the ANSI code page.
std::wstring Wide(const std::string &utf8)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    return wide;
}

bool IsFolder(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
#endif

// The system's own words for an error nobody here explains better, in the
// terminal's encoding as the C library gives them.
std::string SystemText(int error)
{
    return std::strerror(error);
}

// Why a file could not be opened for reading.
std::string OpenReason([[maybe_unused]] const std::string &path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Say(text::kNotFound);
    case EACCES:
    case EPERM:
#ifdef _WIN32
        // Windows refuses to open a folder as a file with "access denied".
        if (IsFolder(path))
            return Say(text::kIsFolder);
#endif
        return Say(text::kNoPermission);
    case EISDIR:
        return Say(text::kIsFolder);
    case ENXIO: // a socket
        return Say(text::kNotRegular);
    default:
        return SystemText(error);
    }
}

// An open input: a file, or standard input for "-".
class TInput {
public:
    TInput() = default;
    TInput(const TInput &) = delete;
    TInput &operator=(const TInput &) = delete;
    ~TInput()
    {
        if (file_ && file_ != stdin)
            std::fclose(file_);
    }

    // Returns an error text, or an empty text once the input is open.
    std::string Open(const std::string &path)
    {
        if (path == "-") {
            file_ = stdin;
#ifdef _WIN32
            _setmode(_fileno(stdin), _O_BINARY);
#endif
        } else {
#ifdef _WIN32
            file_ = _wfopen(Wide(path).c_str(), L"rb");
#else
            // A FIFO blocks here until a writer comes, as for any reader.
            file_ = std::fopen(path.c_str(), "rb");
#endif
            if (!file_)
                return Say(text::kCannotOpen, {DisplayName(path), OpenReason(path, errno)});
        }
#ifdef _WIN32
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
        LARGE_INTEGER size{};
        if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size))
            regularSize_ = static_cast<std::uint64_t>(size.QuadPart);
#else
        struct stat st {};
        if (fstat(fileno(file_), &st) == 0) {
            // Linux opens a folder for reading; its read fails later.
            if (S_ISDIR(st.st_mode))
                return Say(text::kCannotOpen, {DisplayName(path), Say(text::kIsFolder)});
            if (S_ISREG(st.st_mode))
                regularSize_ = static_cast<std::uint64_t>(st.st_size);
            else if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode))
                return Say(text::kCannotOpen, {DisplayName(path), Say(text::kNotRegular)});
        }
#endif
        return {};
    }

    // The size of a regular file, as it was when opened.
    std::optional<std::uint64_t> RegularSize() const
    {
        return regularSize_;
    }

    enum class End { Done, Stopped, TooLarge, Error };

    // Hands every byte to feed until the end, until feed returns false, or
    // until more than limit bytes came; error holds errno for End::Error.
    End Read(std::uint64_t limit, const std::function<bool(std::string_view)> &feed, int &error)
    {
        std::vector<char> buffer(std::size_t{1} << 16);
        std::uint64_t total = 0;
        for (;;) {
            errno = 0;
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file_);
            if (got > 0) {
                total += got;
                if (total > limit)
                    return End::TooLarge;
                if (!feed(std::string_view(buffer.data(), got)))
                    return End::Stopped;
            }
            if (got < buffer.size()) {
                if (!std::ferror(file_))
                    return End::Done;
                error = errno ? errno : EIO;
                return End::Error;
            }
        }
    }

private:
    std::FILE *file_ = nullptr;
    std::optional<std::uint64_t> regularSize_;
};

struct TFileId {
    std::uint64_t volume = 0, index = 0;
    bool operator==(const TFileId &) const = default;
};

// The identity of the regular file a path leads to, following links; nullopt
// for anything else or nothing at all.
std::optional<TFileId> RegularFileId(const std::string &path)
{
#ifdef _WIN32
    const HANDLE handle =
        path == "-"
            ? GetStdHandle(STD_INPUT_HANDLE)
            : CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return std::nullopt;
    std::optional<TFileId> id;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        id = TFileId{info.dwVolumeSerialNumber,
                     (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
    if (path != "-")
        CloseHandle(handle);
    return id;
#else
    struct stat st {};
    if ((path == "-" ? fstat(0, &st) : stat(path.c_str(), &st)) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return TFileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
#endif
}

// Why a file could not be written; error is errno, or GetLastError() on Windows.
std::string WriteReason([[maybe_unused]] const std::string &path, int error)
{
#ifdef _WIN32
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Say(text::kFolderNotFound);
    case ERROR_ACCESS_DENIED:
        return Say(IsFolder(path) ? text::kIsFolder : text::kNoPermission);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Say(text::kDiskFull);
    default:
        return std::system_category().message(error);
    }
#else
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Say(text::kFolderNotFound);
    case EACCES:
    case EPERM:
        return Say(text::kNoPermission);
    case EISDIR:
        return Say(text::kIsFolder);
    case ENOSPC:
        return Say(text::kDiskFull);
    case EFBIG:
        return Say(text::kTooLarge);
    default:
        return SystemText(error);
    }
#endif
}

} // namespace

std::string OpenFailureReason(const std::string &path, int error)
{
    return OpenReason(path, error);
}

std::string WriteFailureReason(const std::string &path, int error)
{
    return WriteReason(path, error);
}

std::string DisplayName(const std::string &path)
{
    return path == "-" ? Say(text::kStandardInput) : ArgText(path);
}

std::string StreamFile(const std::string &path, const std::function<bool(std::string_view)> &feed)
{
    TInput input;
    if (std::string error = input.Open(path); !error.empty())
        return error;
    int error = 0;
    switch (input.Read(kMaxInputBytes, feed, error)) {
    case TInput::End::Done:
    case TInput::End::Stopped:
        return {};
    case TInput::End::TooLarge:
        return Say(text::kInputTooLarge, {DisplayName(path)});
    case TInput::End::Error:
        break;
    }
    return Say(text::kReadError, {DisplayName(path), SystemText(error)});
}

std::string ReadWholeFile(const std::string &path, std::size_t limit, std::string &bytes)
{
    TInput input;
    if (std::string error = input.Open(path); !error.empty())
        return error;
    const std::string tooLarge =
        Say(text::kHistoryTooLarge, {DisplayName(path), std::to_string(limit >> 20)});
    if (const std::optional<std::uint64_t> size = input.RegularSize()) {
        if (*size > limit)
            return tooLarge;
        bytes.reserve(static_cast<std::size_t>(*size));
    }
    int error = 0;
    switch (input.Read(
        limit,
        [&](std::string_view chunk) {
            bytes += chunk;
            return true;
        },
        error)) {
    case TInput::End::Done:
    case TInput::End::Stopped:
        return {};
    case TInput::End::TooLarge:
        return tooLarge;
    case TInput::End::Error:
        break;
    }
    return Say(text::kReadError, {DisplayName(path), SystemText(error)});
}

std::string RefuseOverwritingInputs(const std::string &output, const std::vector<std::string> &inputs)
{
    if (output == "-")
        return {};
    const std::optional<TFileId> target = RegularFileId(output);
    if (!target)
        return {};
    for (const std::string &input : inputs)
        if (RegularFileId(input) == target)
            return Say(text::kSameFile, {DisplayName(output), DisplayName(input)});
    return {};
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
        return WriteStdout(bytes) ? std::string() : Say(text::kCannotWriteStdout);
    const TWriteResult result = WriteFileSafely(path, bytes);
    if (result.Ok())
        return {};
    return Say(result.status == TWriteResult::Status::CannotCreate ? text::kCannotWrite : text::kWriteError,
               {DisplayName(path), WriteReason(path, result.systemError)});
}

} // namespace vostrel::cli

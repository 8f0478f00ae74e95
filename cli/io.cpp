#include "io.h"

#include <cstdio>
#include <optional>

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

#include "fileaccess.h"
#include "safewrite.h"

namespace vostrel::cli {

namespace {

// Every reason comes from the one table the windows use too, never the
// system's own words, which come in the system's language and encoding.
std::string Reason(const TFileError &error)
{
    return Say(FileFaultText(error));
}

// Windows answers "access denied" for a folder named as a file.
TFileError FolderIfDenied(const std::string &path, TFileError error)
{
    TFileFacts facts;
    if (error.fault == TFileFault::NoPermission && Inspect(path, facts).Ok() &&
        facts.kind == TFileFacts::Kind::Folder)
        error.fault = TFileFault::IsFolder;
    return error;
}

// An open input: a file, or standard input for "-".
class TInput {
public:
    // Returns an error text, or an empty text once the input is open.
    std::string Open(const std::string &path)
    {
        // A FIFO or device named on the command line (a FIFO a script feeds,
        // /dev/stdin, the shell's <(...)) is read as the shell's < would read
        // it, waiting for its writer: the player named it on purpose, and
        // nobody sits before a window that a wait would freeze. What never
        // ends is cut off at kMaxInputBytes. A folder or socket is refused
        // before it is opened.
        const TFileError error =
            path == "-" ? file_.OpenStandardInput() : file_.Open(path, TReadFile::Streams::Allowed);
        if (!error.Ok())
            return Say(text::kCannotOpen, {DisplayName(path), Reason(error)});
        return {};
    }

    // The size of a regular file, as it was when opened.
    std::optional<std::uint64_t> RegularSize() const
    {
        if (file_.Size() < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(file_.Size());
    }

    enum class End { Done, Stopped, TooLarge, Error };

    // Hands every byte to feed until the end, until feed returns false, or
    // until more than limit bytes came; error tells why for End::Error.
    End Read(std::uint64_t limit, const std::function<bool(std::string_view)> &feed, TFileError &error)
    {
        std::vector<char> buffer(std::size_t{1} << 16);
        std::uint64_t total = 0;
        for (;;) {
            const long long got = file_.Read(buffer.data(), buffer.size(), error);
            if (got < 0)
                return End::Error;
            if (got == 0)
                return End::Done;
            total += static_cast<std::uint64_t>(got);
            if (total > limit)
                return End::TooLarge;
            if (!feed(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
                return End::Stopped;
        }
    }

private:
    TReadFile file_;
};

struct TFileId {
    std::uint64_t volume = 0, index = 0;
    bool operator==(const TFileId &) const = default;
};

// The identity of the regular file a path leads to, following links; nullopt
// for anything else or nothing at all.
std::optional<TFileId> RegularFileId(const std::string &path)
{
    if (path != "-") {
        TFileFacts facts;
        if (!Inspect(path, facts).Ok() || facts.kind != TFileFacts::Kind::Regular)
            return std::nullopt;
        return TFileId{facts.volume, facts.index};
    }
#ifdef _WIN32
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return TFileId{info.dwVolumeSerialNumber,
                   (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
#else
    struct stat st {};
    if (fstat(0, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return TFileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
#endif
}

} // namespace

std::string OpenFailureReason(const std::string &path, int error)
{
    return Reason(FolderIfDenied(path, FileErrorOf(error)));
}

std::string WriteFailureReason(const std::string &path, int error)
{
    TFileError reason = FolderIfDenied(path, FileErrorOf(error));
    // Making a file fails as missing only when its folder is.
    if (reason.fault == TFileFault::Missing)
        reason.fault = TFileFault::FolderMissing;
    return Reason(reason);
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
    TFileError error;
    switch (input.Read(kMaxInputBytes, feed, error)) {
    case TInput::End::Done:
    case TInput::End::Stopped:
        return {};
    case TInput::End::TooLarge:
        return Say(text::kInputTooLarge, {DisplayName(path)});
    case TInput::End::Error:
        break;
    }
    return Say(text::kReadError, {DisplayName(path), Reason(error)});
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
    TFileError error;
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
    return Say(text::kReadError, {DisplayName(path), Reason(error)});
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
    // A FIFO named as the output waits for its reader, as the shell's > does:
    // a script may start the reader a moment after this command.
    const TWriteResult result = WriteFileSafely(path, bytes, TAwaitReader::Yes);
    if (result.Ok())
        return {};
    return Say(result.status == TWriteResult::Status::CannotCreate ? text::kCannotWrite : text::kWriteError,
               {DisplayName(path), Reason(result.Error())});
}

} // namespace vostrel::cli

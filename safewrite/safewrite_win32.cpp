// The safe file writer on Windows: the bytes go to a file of its own beside the
// target, which takes the target's place only once complete and flushed.
#include "safewrite.h"
#include "safewrite_detail.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "fileaccess.h"

namespace vostrel {

using detail::TPolicy;

namespace {

class THandle {
public:
    explicit THandle(HANDLE h) : h_(h) {}
    ~THandle() { Close(); }
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close()
    {
        const bool ok = !Valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

TWriteResult Failure(TWriteResult::Status status, DWORD error, TFileFault fault = TFileFault::None)
{
    return {status, static_cast<int>(error), fault};
}

// WriteFile takes at most a DWORD at a time, and a full disk shows as a write
// that stores less than it was given or fails outright.
bool WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// \\.\ names a device or a named pipe: never a file to put another beside.
bool IsDevicePath(const std::wstring &path)
{
    return path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0;
}

HANDLE OpenInPlace(const std::wstring &path, TAwaitReader await)
{
    for (;;) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // Every instance of a named pipe is taken: the shell's > would wait
        // for the next one, and so does a caller that awaits its reader.
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY || await == TAwaitReader::No ||
            !WaitNamedPipeW(path.c_str(), NMPWAIT_WAIT_FOREVER))
            return file;
    }
}

// A pipe or a device, written as the shell's > writes it.
TWriteResult WriteStream(const std::wstring &path, std::string_view bytes,
                         TAwaitReader await = TAwaitReader::No)
{
    THandle file(OpenInPlace(path, await));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        return Failure(TWriteResult::Status::CannotCreate, error,
                       error == ERROR_PIPE_BUSY ? TFileFault::InUse : TFileFault::None);
    }
    if (!WriteAll(file.Get(), bytes))
        return Failure(TWriteResult::Status::ShortWrite, GetLastError());
    if (!FlushFileBuffers(file.Get()) || !file.Close())
        return Failure(TWriteResult::Status::ShortWrite, GetLastError());
    return {};
}

std::wstring FolderPart(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The room the new bytes need beyond the old file's, taken before any of them
// goes over the old ones; the old bytes and size stay either way.
bool Reserve(HANDLE file, const std::wstring &path, std::uint64_t newSize)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return false;
    const auto oldSize = static_cast<std::uint64_t>(size.QuadPart);
    if (newSize <= oldSize)
        return true;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(newSize);
    if (SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == ERROR_FILE_TOO_LARGE)
        return false;
    // A file system that reserves nothing: the free room must do.
    const std::wstring folder = FolderPart(path);
    ULARGE_INTEGER free{};
    if (GetDiskFreeSpaceExW(folder.empty() ? nullptr : folder.c_str(), &free, nullptr, nullptr) &&
        free.QuadPart < newSize - oldSize) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    return true;
}

// Writes over a regular file that cannot be replaced: its bytes stay until the
// room for the new ones is reserved, and it is cut to the new size after them.
TWriteResult WriteInPlace(const std::wstring &path, std::string_view bytes)
{
    THandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return Failure(TWriteResult::Status::CannotCreate, GetLastError());
    if (!Reserve(file.Get(), path, bytes.size()))
        return Failure(TWriteResult::Status::ShortWrite, GetLastError());
    if (!WriteAll(file.Get(), bytes) || !SetEndOfFile(file.Get()) || !FlushFileBuffers(file.Get()) ||
        !file.Close())
        return Failure(TWriteResult::Status::ShortWrite, GetLastError());
    return {};
}

enum class TMustStay { No, Link, HardLinked, Stream };

// Hard links and links to elsewhere must go on naming the written file, so such
// a target is written in place rather than replaced.
TMustStay MustWriteInPlace(const std::wstring &path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return TMustStay::Link;
    THandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &info))
        return TMustStay::No;
    if (GetFileType(file.Get()) != FILE_TYPE_DISK)
        return TMustStay::Stream;
    return info.nNumberOfLinks > 1 ? TMustStay::HardLinked : TMustStay::No;
}

std::wstring NamePart(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

constexpr std::size_t kUniqueChars = 6;

// A temporary file of a write under way is held open, shared with nobody, so
// it cannot be deleted; one that can was left by a write that was killed.
void RemoveLeftovers(const std::wstring &folder, const std::wstring &prefix)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            name.size() == prefix.size() + kUniqueChars && name.compare(0, prefix.size(), prefix) == 0)
            DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A short name of our own in the target's folder: the same volume, so the move
// at the end is a rename, and short enough for any file system; named after
// the target, so that the next write of it finds what a killed one left.
HANDLE CreateTempBeside(const std::wstring &path, std::wstring &tempPath)
{
    const std::wstring folder = FolderPart(path);
    const std::wstring prefix = WidePath(TemporaryPrefix(Utf8Path(NamePart(path))));
    RemoveLeftovers(folder, prefix);
    const DWORD pid = GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        wchar_t unique[16];
        std::swprintf(unique, 16, L"%04lx%02x", static_cast<unsigned long>(pid & 0xFFFF), attempt);
        tempPath = folder + prefix + unique;
        HANDLE file = CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

TWriteResult Write(const std::string &path, std::string_view bytes, TAwaitReader await, TPolicy policy)
{
    const bool whole = policy == TPolicy::Whole;
    // A link is followed to the file itself, which is what gets replaced.
    const std::wstring target = WidePath(whole ? ResolvedPath(path) : path);
    if (target.empty())
        return Failure(TWriteResult::Status::CannotCreate, ERROR_INVALID_NAME);
    if (IsDevicePath(target))
        return whole ? Failure(TWriteResult::Status::CannotCreate, 0, TFileFault::NotRegular)
                     : WriteStream(target, bytes, await);

    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure(TWriteResult::Status::CannotCreate, ERROR_ACCESS_DENIED, TFileFault::IsFolder);
    switch (exists ? MustWriteInPlace(target, attributes) : TMustStay::No) {
    case TMustStay::No:
        break;
    case TMustStay::Stream:
        return whole ? Failure(TWriteResult::Status::CannotCreate, 0, TFileFault::NotRegular)
                     : WriteStream(target, bytes, await);
    case TMustStay::HardLinked:
        return whole ? Failure(TWriteResult::Status::CannotCreate, 0, TFileFault::HardLinked)
                     : WriteInPlace(target, bytes);
    case TMustStay::Link:
        return whole ? Failure(TWriteResult::Status::CannotCreate, 0, TFileFault::NotRegular)
                     : WriteInPlace(target, bytes);
    }

    std::wstring temp;
    THandle file(CreateTempBeside(target, temp));
    if (!file.Valid()) {
        // A folder where we may write the existing file but make no other one.
        // Anything else (a missing folder, a full disk) must not cost the
        // existing file its contents.
        const DWORD error = GetLastError();
        if (exists && error == ERROR_ACCESS_DENIED)
            return whole ? Failure(TWriteResult::Status::CannotCreate, error, TFileFault::FolderRefuses)
                         : WriteInPlace(target, bytes);
        return Failure(TWriteResult::Status::CannotCreate, error);
    }
    auto discard = [&](TWriteResult::Status status) {
        const DWORD error = GetLastError();
        file.Close();
        DeleteFileW(temp.c_str());
        return Failure(status, error,
                       exists && error == ERROR_ACCESS_DENIED && status == TWriteResult::Status::CannotCreate
                           ? TFileFault::FolderRefuses
                           : TFileFault::None);
    };
    if (!WriteAll(file.Get(), bytes))
        return discard(TWriteResult::Status::ShortWrite);
    if (!FlushFileBuffers(file.Get()) || !file.Close())
        return discard(TWriteResult::Status::ShortWrite);

    // ReplaceFileW keeps the replaced file's attributes, as the POSIX writer
    // keeps its mode; a new file simply moves into place.
    if (exists && ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr))
        return {};
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return discard(TWriteResult::Status::CannotCreate);
}

} // namespace

TWriteResult detail::WriteWithPolicy(const std::string &path, std::string_view bytes, TAwaitReader await,
                                     TPolicy policy)
{
    return Write(path, bytes, await, policy);
}

} // namespace vostrel

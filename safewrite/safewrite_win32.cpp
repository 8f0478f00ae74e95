// The safe file writer on Windows: the bytes go to a file of its own beside the
// target, which takes the target's place only once complete and flushed.
#include "safewrite.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>

#include "fileaccess.h"

namespace vostrel {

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

TWriteResult WriteInPlace(const std::wstring &path, std::string_view bytes,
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

// Hard links and links to elsewhere must go on naming the written file, so such
// a target is written in place rather than replaced.
bool MustWriteInPlace(const std::wstring &path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return true;
    THandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &info))
        return false;
    return info.nNumberOfLinks > 1 || GetFileType(file.Get()) != FILE_TYPE_DISK;
}

// A short name of our own in the target's folder: the same volume, so the move
// at the end is a rename, and short enough for any file system.
HANDLE CreateTempBeside(const std::wstring &path, std::wstring &tempPath)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const DWORD pid = GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[32];
        std::swprintf(name, 32, L"~vs%04lx%02x.tmp", static_cast<unsigned long>(pid & 0xFFFF), attempt);
        tempPath = folder + name;
        HANDLE file = CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(path, bytes, TAwaitReader::No);
}

TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes, TAwaitReader await)
{
    const std::wstring target = WidePath(path);
    if (target.empty())
        return Failure(TWriteResult::Status::CannotCreate, ERROR_INVALID_NAME);
    if (IsDevicePath(target))
        return WriteInPlace(target, bytes, await);

    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure(TWriteResult::Status::CannotCreate, ERROR_ACCESS_DENIED, TFileFault::IsFolder);
    if (exists && MustWriteInPlace(target, attributes))
        return WriteInPlace(target, bytes, await);

    std::wstring temp;
    THandle file(CreateTempBeside(target, temp));
    if (!file.Valid()) {
        // A folder where we may write the existing file but make no other one.
        // Anything else (a missing folder, a full disk) must not cost the
        // existing file its contents.
        const DWORD error = GetLastError();
        if (exists && error == ERROR_ACCESS_DENIED)
            return WriteInPlace(target, bytes);
        return Failure(TWriteResult::Status::CannotCreate, error);
    }
    auto discard = [&](TWriteResult::Status status) {
        const DWORD error = GetLastError();
        file.Close();
        DeleteFileW(temp.c_str());
        return Failure(status, error);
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

} // namespace vostrel

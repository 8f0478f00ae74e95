// The ledger file on Windows: LockFileEx on a file of its own.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <thread>

#include "platform.h"
#include "store.h"

namespace vostrel::userstore {

namespace {

// Owns the lock file's handle with its one-byte lock taken; the handle is closed once, when the
// object goes, and with it the lock.
class TFileLock final : public TLock {
public:
    explicit TFileLock(HANDLE file) : file_(file) {}
    ~TFileLock() override { CloseHandle(file_); } // closing lets the lock go

    // Reads at most 256 bytes from offset 0, named in the OVERLAPPED rather than taken from the
    // handle's position; a failed read gives an empty string, the same as an empty file.
    std::string Read() override
    {
        char buffer[256];
        OVERLAPPED at{};
        DWORD n = 0;
        if (!ReadFile(file_, buffer, sizeof buffer, &n, &at))
            return {};
        return std::string(buffer, n);
    }

    // The bytes go at offset 0, then the end of file is set to their length, so no tail of a
    // longer older state stays: writing 5 bytes over 12 leaves a file of 5. Any failing step
    // returns the system's last error.
    TFileError Write(std::string_view bytes) override
    {
        OVERLAPPED at{};
        DWORD n = 0;
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(bytes.size());
        if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, &at) || n != bytes.size() ||
            !SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file_) ||
            !FlushFileBuffers(file_))
            return FileErrorOf(static_cast<int>(GetLastError()));
        return {};
    }

private:
    HANDLE file_;
};

// Each pair of 32-bit halves becomes one 64-bit value: a size of high 1, low 16 gives 4294967312.
// The write time stays in FILETIME units; volume serial and file index name the file itself, so a
// replacement under the same name changes the stamp.
TStamp StampOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    return {(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
            (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime,
            info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Opens only a file that exists; sharing read, write and delete lets other readers, and a
// replacement of the name, go on while it is open.
HANDLE OpenForWriting(const std::string &path)
{
    return CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True only when the pointer move, the new end and the flush all succeed, so a caller's
// GetLastError belongs to the step that failed.
bool CutHandle(HANDLE file, std::uint64_t size)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file) && FlushFileBuffers(file);
}

} // namespace

TLockStatus Lock(const std::string &lockPath, const TStoreWait &wait, std::unique_ptr<TLock> &lock,
                 TFileError &error)
{
    // OPEN_ALWAYS makes the lock file on first use and opens the same one after.
    const HANDLE file = CreateFileW(WidePath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = FileErrorOf(static_cast<int>(GetLastError()));
        return TLockStatus::Failed;
    }
    // A pipe, console or other device under the lock's name is refused before any lock is tried.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        error = {TFileFault::NotRegular, 0};
        CloseHandle(file);
        return TLockStatus::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait.most;
    for (;;) {
        OVERLAPPED at{};
        // One byte at offset 0 is the lock; failing at once instead of blocking lets this loop
        // keep its own bound and hear the give-up.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            lock = std::make_unique<TFileLock>(file);
            return TLockStatus::Held;
        }
        const DWORD why = GetLastError();
        // Only a lock held elsewhere, or one still pending, counts as waiting; any other error
        // fails at once.
        if (why != ERROR_LOCK_VIOLATION && why != ERROR_IO_PENDING) {
            error = FileErrorOf(static_cast<int>(why));
            CloseHandle(file);
            return TLockStatus::Failed;
        }
        if (wait.waiting)
            *wait.waiting = true;
        // Give-up is checked before the deadline, so a player who stops gets GaveUp even when the
        // time has also run out.
        if (wait.giveUp && *wait.giveUp) {
            CloseHandle(file);
            return TLockStatus::GaveUp;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            CloseHandle(file);
            return TLockStatus::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool StampOf(const std::string &path, TStamp &stamp)
{
    // Opened for nothing but its facts: neither reading nor writing waits.
    const HANDLE file =
        CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    // A directory's attribute turns the answer false, so only files get a stamp.
    const bool ok =
        GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    if (ok)
        stamp = StampOf(info);
    return ok;
}

TFileError Append(const std::string &path, const TStamp &stamp, std::string_view bytes)
{
    const HANDLE file = OpenForWriting(path);
    if (file == INVALID_HANDLE_VALUE)
        return FileErrorOf(static_cast<int>(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    // Identity and size are compared, not the write time: the bytes must land right after what was
    // stamped.
    if (!GetFileInformationByHandle(file, &info) || StampOf(info).index != stamp.index ||
        StampOf(info).volume != stamp.volume || StampOf(info).size != stamp.size) {
        CloseHandle(file);
        return {TFileFault::InUse, 0}; // changed by a program that took no lock
    }
    OVERLAPPED at{};
    // The offset is split into halves: a size of 5000000000 gives OffsetHigh 1 and Offset
    // 705032704.
    at.Offset = static_cast<DWORD>(stamp.size);
    at.OffsetHigh = static_cast<DWORD>(stamp.size >> 32);
    DWORD n = 0;
    DWORD error = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, &at))
        error = GetLastError();
    else if (n != bytes.size())
        error = ERROR_DISK_FULL;
    else if (!FlushFileBuffers(file))
        error = GetLastError();
    // Cut back to the stamped size; the cut's own result is not looked at, and the write's error
    // is what returns.
    if (error != 0)
        CutHandle(file, stamp.size); // cutting back needs no space on the disk
    CloseHandle(file);
    return FileErrorOf(static_cast<int>(error));
}

TFileError CutTo(const std::string &path, std::uint64_t size)
{
    const HANDLE file = OpenForWriting(path);
    if (file == INVALID_HANDLE_VALUE)
        return FileErrorOf(static_cast<int>(GetLastError()));
    const DWORD error = CutHandle(file, size) ? 0 : GetLastError();
    CloseHandle(file);
    return FileErrorOf(static_cast<int>(error));
}

} // namespace vostrel::userstore

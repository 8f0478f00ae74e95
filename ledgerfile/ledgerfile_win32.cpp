// The ledger file on Windows: LockFileEx on a file of its own, and reads that
// share deletion, so that another program's safe rewrite can replace the
// ledger while it is read.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <thread>

#include "ledgerfile.h"
#include "platform.h"

namespace vostrel {

namespace {

// Converts in two passes: the first call, given no buffer, returns the count of UTF-16 units, and
// the second fills a string of that size. Since the length is passed, no terminator is counted. If
// the first call returns 0, the result is an empty string.
std::wstring Wide(const std::string &utf8)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

// Uses the same two passes as Wide. The length comes from wcslen, so the terminating null is not
// copied into the result.
std::string Utf8(const wchar_t *wide)
{
    const int units = static_cast<int>(wcslen(wide));
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// Returns everything before the last slash of either kind, for example "C:\A\ledger.csv" gives
// "C:\A". A bare name with no slash gives ".".
std::wstring FolderOf(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

} // namespace

// Tries the Roaming AppData known folder first, then the APPDATA variable. Returns an empty place
// when neither yields a folder.
TLedgerPlace DefaultLedgerPlace()
{
    std::string folder;
    PWSTR known = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK && known)
        folder = Utf8(known);
    // The buffer is freed whatever the call returned, as SHGetKnownFolderPath requires.
    // CoTaskMemFree accepts null.
    CoTaskMemFree(known);
    if (folder.empty())
        if (const wchar_t *value = _wgetenv(L"APPDATA"); value && *value)
            folder = Utf8(value);
    if (folder.empty())
        return {};
    return {folder + "\\Vostrel\\ledger.csv", true};
}

namespace ledgerfile {

// Windows answers ERROR_PATH_NOT_FOUND when a folder on the path is absent, as opposed to
// ERROR_FILE_NOT_FOUND for a missing last part.
const int kFolderMissing = ERROR_PATH_NOT_FOUND;

namespace {

class TFileLock final : public TLock {
public:
    explicit TFileLock(HANDLE file) : file_(file) {}
    // The lock lasts exactly as long as this object owns the handle.
    ~TFileLock() override { CloseHandle(file_); } // closing lets the lock go

private:
    HANDLE file_;
};

} // namespace

TLockStatus Lock(const std::string &lockPath, std::chrono::milliseconds wait, std::unique_ptr<TLock> &lock,
                 int &error)
{
    // OPEN_ALWAYS makes the lock file when it is absent and never truncates it. Full sharing lets
    // every other program open the same file to wait on its lock.
    const HANDLE file = CreateFileW(Wide(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(GetLastError());
        return TLockStatus::Failed;
    }
    // The deadline is fixed once, so a wait of zero still makes exactly one attempt.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED at{};
        // LOCKFILE_FAIL_IMMEDIATELY keeps the call from blocking, so the loop can keep to the
        // deadline. Every locker must take the same single byte at offset 0.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            lock = std::make_unique<TFileLock>(file);
            return TLockStatus::Held;
        }
        const DWORD why = GetLastError();
        // Only a lock held elsewhere counts as busy. Any other error ends the attempt.
        if (why != ERROR_LOCK_VIOLATION && why != ERROR_IO_PENDING) {
            error = static_cast<int>(why);
            CloseHandle(file);
            return TLockStatus::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            CloseHandle(file);
            return TLockStatus::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TReadStatus ReadAll(const std::string &path, std::size_t limit, std::string &bytes, int &error)
{
    // FILE_SHARE_DELETE lets another program rename a new ledger over this one while it is still
    // being read.
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        error = static_cast<int>(why);
        // A missing folder gives ERROR_PATH_NOT_FOUND, so it counts as Failed, not Missing.
        return why == ERROR_FILE_NOT_FOUND ? TReadStatus::Missing : TReadStatus::Failed;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = static_cast<int>(GetLastError());
        CloseHandle(file);
        return TReadStatus::Failed;
    }
    // The size is checked before any allocation, so limit caps the memory used. A limit of 0
    // accepts only an empty file.
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        CloseHandle(file);
        return TReadStatus::TooLarge;
    }
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        // A read of 0 bytes before the recorded size is reached means the file shrank; it is
        // reported as ERROR_HANDLE_EOF.
        if (!ReadFile(file, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr) ||
            n == 0) {
            error = static_cast<int>(n == 0 ? ERROR_HANDLE_EOF : GetLastError());
            CloseHandle(file);
            return TReadStatus::Failed;
        }
        got += n;
    }
    CloseHandle(file);
    return TReadStatus::Read;
}

bool MakeFolderFor(const std::string &path, int &error)
{
    const std::wstring folder = FolderOf(Wide(path));
    // Every folder from the top down; those that exist are passed over.
    for (std::size_t at = 0; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != L'\\' && folder[at] != L'/')
            continue;
        const std::wstring part = folder.substr(0, at);
        if (part.empty() || part.back() == L':')
            continue; // a drive, "C:", or the start of a \\server path
        if (!CreateDirectoryW(part.c_str(), nullptr)) {
            const DWORD why = GetLastError();
            // Access denied is passed over because an existing protected folder can answer that
            // way. The FolderExists check below catches a folder that really was not made.
            if (why != ERROR_ALREADY_EXISTS && why != ERROR_ACCESS_DENIED) {
                error = static_cast<int>(why);
                return false;
            }
        }
    }
    if (!FolderExists(path)) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    return true;
}

bool FolderExists(const std::string &path)
{
    // This checks the folder that holds path, not path itself.
    const DWORD attributes = GetFileAttributesW(FolderOf(Wide(path)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace ledgerfile

} // namespace vostrel

// The file policy on Windows: UTF-16 paths, handles, and the roaming
// application data folder.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

#include "fileaccess.h"

namespace vostrel {

std::wstring WidePath(std::string_view utf8)
{
    // The conversion call fails on a zero-length input rather than yielding nothing, so an empty
    // path returns here.
    if (utf8.empty())
        return {};
    // The first call, with no buffer, only measures: it returns the count of UTF-16 units needed,
    // and the second call fills exactly that many.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

std::string Utf8Path(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    // Same two-pass scheme as WidePath: size first with no buffer, then convert into a string of
    // exactly that many bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

// Maps a Windows error code to a fault category and keeps the raw code beside it. ERROR_SUCCESS
// gives the default, no-fault value, and any code not listed falls to Other.
TFileError FileErrorOf(int systemError)
{
    switch (static_cast<DWORD>(systemError)) {
    case ERROR_SUCCESS:
        return {};
    // A malformed name is reported the same as a file that is not there.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return {TFileFault::Missing, systemError};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
        return {TFileFault::FolderMissing, systemError};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return {TFileFault::NoPermission, systemError};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return {TFileFault::InUse, systemError};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {TFileFault::DiskFull, systemError};
    case ERROR_FILE_TOO_LARGE:
        return {TFileFault::TooLarge, systemError};
    case ERROR_FILENAME_EXCED_RANGE:
        return {TFileFault::NameTooLong, systemError};
    case ERROR_PIPE_NOT_CONNECTED:
    case ERROR_NO_DATA:
        return {TFileFault::NoReader, systemError};
    default:
        return {TFileFault::Other, systemError};
    }
}

namespace {

DWORD Attributes(const std::wstring &path)
{
    // Yields INVALID_FILE_ATTRIBUTES when the path cannot be queried, so callers test for it
    // before reading any flag bit.
    return GetFileAttributesW(path.c_str());
}

// Windows answers "access denied" for a folder opened as a file.
TFileError OpenError(const std::wstring &path, DWORD error)
{
    // Attributes are fetched only after the open has failed. Access denied becomes IsFolder only
    // when the path exists and is a directory; every other code goes through FileErrorOf.
    const DWORD attributes = Attributes(path);
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {TFileFault::IsFolder, static_cast<int>(error)};
    return FileErrorOf(static_cast<int>(error));
}

std::string RoamingFolder()
{
    std::string folder;
    PWSTR known = nullptr;
    // Even on failure the call may leave memory to free, and CoTaskMemFree accepts a null pointer,
    // so the free below runs unconditionally.
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK && known)
        folder = Utf8Path(known);
    CoTaskMemFree(known);
    // Falls back to the APPDATA variable, ignoring it when unset or empty.
    if (folder.empty())
        if (const wchar_t *value = _wgetenv(L"APPDATA"); value && *value)
            folder = Utf8Path(value);
    // The "Vostrel" subfolder is appended only when some base was found; an empty result means no
    // folder is known.
    return folder.empty() ? folder : PathIn(folder, "Vostrel");
}

// rfind with position 0 acts as a starts-with test, matching both backslash and forward-slash
// spellings.
bool IsDevicePath(const std::wstring &path)
{
    // \\.\ names a device, never a file the program keeps.
    return path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0;
}

} // namespace

TFileError Inspect(const std::string &path, TFileFacts &facts)
{
    // Reset first, so a missing file returns success with all-default facts.
    facts = {};
    const std::wstring wide = WidePath(path);
    // Device paths are never opened here; they are only classed as Other.
    if (IsDevicePath(wide)) {
        facts.kind = TFileFacts::Kind::Other;
        return {};
    }
    // No access asked for: the handle only answers questions, and opening it
    // neither waits nor disturbs another program's use of the file.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Missing with its folder too, as POSIX's ENOENT: the caller looks at
        // the folder when it matters (the default ledger's is made).
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};
        return FileErrorOf(static_cast<int>(error));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Pipes, consoles and other non-disk handles are classed as Other, and no size or identity is
    // read for them.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        facts.kind = TFileFacts::Kind::Other;
    } else if (GetFileInformationByHandle(file, &info)) {
        facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TFileFacts::Kind::Folder
                                                                        : TFileFacts::Kind::Regular;
        // Joins the two 32-bit halves. For example, high 1 and low 0 give 4294967296.
        facts.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        facts.links = info.nNumberOfLinks;
        facts.volume = info.dwVolumeSerialNumber;
        // Together, volume serial and file index identify the file itself, whichever name reached
        // it.
        facts.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    } else {
        // The error is read before CloseHandle, which could otherwise overwrite the last-error
        // value.
        const DWORD error = GetLastError();
        CloseHandle(file);
        return FileErrorOf(static_cast<int>(error));
    }
    CloseHandle(file);
    return {};
}

// An existing path is resolved through its handle, which follows links and normalises the name. A
// path that cannot be opened is only made absolute lexically. On any failure, the input is
// returned unchanged.
std::string ResolvedPath(const std::string &path)
{
    if (path.empty())
        return path;
    const std::wstring wide = WidePath(path);
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // 32768 UTF-16 units is the extended-length path limit. A returned length at or above the
        // buffer size means the name did not fit.
        std::wstring full(32768, L'\0');
        const DWORD length =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0 || length >= full.size())
            return path;
        full.resize(length);
        return Utf8Path(full);
    }
    std::wstring final(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    // The \\?\ prefix would carry on into every name made from this one.
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0)
        final = final.substr(4);
    return Utf8Path(final);
}

TFileError MakeFolders(const std::string &folder)
{
    const std::wstring wide = WidePath(folder);
    // at runs up to size inclusive, so the full path is tried last. For "C:\a\b", the prefix "C:"
    // is skipped, then "C:\a" and "C:\a\b" are created.
    for (std::size_t at = 1; at <= wide.size(); ++at) {
        if (at < wide.size() && wide[at] != L'\\' && wide[at] != L'/')
            continue;
        const std::wstring part = wide.substr(0, at);
        // "C:" and "\\server\share" are no folders to make.
        if (part.size() <= 2 || part.back() == L':')
            continue;
        // Already-exists and access-denied are passed over. The attribute check after the loop
        // decides whether the whole path ended up a folder.
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
            GetLastError() != ERROR_ACCESS_DENIED)
            return FileErrorOf(static_cast<int>(GetLastError()));
    }
    const DWORD attributes = Attributes(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileErrorOf(static_cast<int>(GetLastError()));
    // A path that exists but is not a directory is reported as a missing folder, carrying
    // ERROR_DIRECTORY.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {TFileFault::FolderMissing, ERROR_DIRECTORY};
    return {};
}

TFileError RenameFile(const std::string &from, const std::string &to)
{
    // An existing target is replaced. Without MOVEFILE_COPY_ALLOWED, a move across volumes fails
    // and is reported.
    if (!MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return FileErrorOf(static_cast<int>(GetLastError()));
    return {};
}

std::string UserDataFolder()
{
    return RoamingFolder();
}

std::string UserConfigFolder()
{
    return RoamingFolder();
}

TReadFile::~TReadFile()
{
    // Handles not owned, such as standard input, are left open.
    if (handle_ != -1 && owned_)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

TFileError TReadFile::OpenStandardInput()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Cleared before the validity check, so the destructor never closes the process's standard
    // handle.
    owned_ = false;
    if (input == INVALID_HANDLE_VALUE || input == nullptr)
        return FileErrorOf(static_cast<int>(ERROR_INVALID_HANDLE));
    handle_ = reinterpret_cast<std::intptr_t>(input);
    LARGE_INTEGER size{};
    // A size is known only for disk files; consoles and pipes get -1.
    size_ = GetFileType(input) == FILE_TYPE_DISK && GetFileSizeEx(input, &size) ? size.QuadPart : -1;
    return {};
}

TFileError TReadFile::Open(const std::string &path, Streams streams)
{
    const std::wstring wide = WidePath(path);
    const DWORD attributes = Attributes(wide);
    // A folder is refused before any open is attempted, with code 0 since no system call failed.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {TFileFault::IsFolder, 0};
    // With streams refused, a device path is rejected without being opened at all.
    if (IsDevicePath(wide) && streams == Streams::Refused)
        return {TFileFault::NotRegular, 0};
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OpenError(wide, GetLastError());
    handle_ = reinterpret_cast<std::intptr_t>(file);
    // A device or pipe is told by its type, before a byte is read from it.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        if (streams == Streams::Refused)
            return {TFileFault::NotRegular, 0};
        size_ = -1;
        return {};
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return FileErrorOf(static_cast<int>(GetLastError()));
    size_ = size.QuadPart;
    return {};
}

long long TReadFile::Read(char *into, std::size_t count, TFileError &error)
{
    DWORD got = 0;
    // Each request is capped at 2^30 bytes so the DWORD cast cannot truncate. For example, 3 GiB
    // asked returns at most 1073741824 bytes, and the caller reads again.
    const DWORD asked = static_cast<DWORD>(count > (1u << 30) ? (1u << 30) : count);
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), into, asked, &got, nullptr)) {
        const DWORD code = GetLastError();
        // A broken pipe is reported like end of file, returning 0 with no error set.
        if (code == ERROR_BROKEN_PIPE)
            return 0; // a pipe's writer has finished
        error = FileErrorOf(static_cast<int>(code));
        return -1;
    }
    // A zero here is the end of a disk file.
    return got;
}

} // namespace vostrel

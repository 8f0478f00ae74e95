#include "historyload.h"

#include <algorithm>
#include <new>

#include "ansicodec.h"
#include "texts.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX // std::min and std::max stay functions
#endif
#include <windows.h>
// A macro for FormatMessageA/W, which would rename the engine's formatter.
#undef FormatMessage
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vostrel::form {

namespace {

// Large enough that a local file reads in a few calls, small enough that
// progress and a cancel show within a moment on a slow network folder.
constexpr std::size_t kPiece = std::size_t{256} << 10;

enum class TRefusal { None, Missing, Denied, Folder, NotRegular, Other };

std::string CannotOpen(const std::string &shown, TRefusal why)
{
    const char *reason = nullptr;
    switch (why) {
    case TRefusal::Missing:
        reason = "不存在";
        break;
    case TRefusal::Denied:
        reason = "没有权限";
        break;
    case TRefusal::Folder:
        reason = "是文件夹";
        break;
    case TRefusal::NotRegular:
        reason = "不是普通文件";
        break;
    case TRefusal::None:
    case TRefusal::Other:
        return FormatMessage(Utf8ToAnsi("不能打开文件 %s"), shown);
    }
    return FormatMessage(Utf8ToAnsi("不能打开文件 %s：%s"), {shown, Utf8ToAnsi(reason)});
}

std::string TooBig(const std::string &shown)
{
    return FormatMessage(Utf8ToAnsi("文件 %s 太大（超过 64 MB），不是开奖历史"), shown);
}

std::string ReadError(const std::string &shown)
{
    return FormatMessage(Utf8ToAnsi("读文件 %s 出错"), shown);
}

#ifdef _WIN32

std::wstring Wide(const std::string &utf8)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

TRefusal RefusalOfError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return TRefusal::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return TRefusal::Denied;
    default:
        return TRefusal::Other;
    }
}

class TFile {
public:
    ~TFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    // A folder is told by its attributes; a device or pipe only once open,
    // by its type, and before a single byte is read from it.
    TRefusal Open(const std::string &path, std::int64_t &size)
    {
        const std::wstring wide = Wide(path);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return TRefusal::Folder;
        handle_ = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            return RefusalOfError(GetLastError());
        if (GetFileType(handle_) != FILE_TYPE_DISK)
            return TRefusal::NotRegular;
        LARGE_INTEGER bytes{};
        if (!GetFileSizeEx(handle_, &bytes))
            return TRefusal::Other;
        size = bytes.QuadPart;
        return TRefusal::None;
    }
    // Bytes read, 0 at the end, -1 for an error.
    long long Read(char *into, std::size_t count)
    {
        DWORD got = 0;
        if (!::ReadFile(handle_, into, static_cast<DWORD>(count), &got, nullptr))
            return -1;
        return got;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

#else

TRefusal RefusalOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return TRefusal::Missing;
    case EACCES:
    case EPERM:
        return TRefusal::Denied;
    case EISDIR:
        return TRefusal::Folder;
    default:
        return TRefusal::Other;
    }
}

TRefusal RefusalOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return TRefusal::Folder;
    return S_ISREG(mode) ? TRefusal::None : TRefusal::NotRegular;
}

class TFile {
public:
    ~TFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    // stat before open: opening a FIFO for reading waits for a writer, and
    // a device may do anything at all on open.
    TRefusal Open(const std::string &path, std::int64_t &size)
    {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            return RefusalOfErrno(errno);
        if (const TRefusal refusal = RefusalOfMode(info.st_mode); refusal != TRefusal::None)
            return refusal;
        // Non-blocking as well, should the name have been replaced by a FIFO
        // since the stat; fstat then tells it.
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            return RefusalOfErrno(errno);
        if (fstat(fd_, &info) != 0)
            return TRefusal::Other;
        if (const TRefusal refusal = RefusalOfMode(info.st_mode); refusal != TRefusal::None)
            return refusal;
        size = static_cast<std::int64_t>(info.st_size);
        return TRefusal::None;
    }
    long long Read(char *into, std::size_t count)
    {
        for (;;) {
            const ssize_t got = read(fd_, into, count);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int fd_ = -1;
};

#endif

} // namespace

THistoryLoad::THistoryLoad(std::string path, std::string kill, std::string banker,
                           const TBacktestOptions &options, const TBacktestPlay &play)
    : path_(std::move(path)), kill_(std::move(kill)), banker_(std::move(banker)), options_(options),
      play_(play)
{
    // The options view the job's own copies, which live as long as it does.
    options_.killfield = kill_;
    options_.bankerfield = banker_;
}

bool THistoryLoad::ReadFile(std::string &bytes)
{
    const std::string shown = Utf8ToAnsi(path_);
    TFile file;
    std::int64_t size = -1;
    if (const TRefusal refusal = file.Open(path_, size); refusal != TRefusal::None) {
        error_ = CannotOpen(shown, refusal);
        return false;
    }
    if (size > kMaxHistoryFileBytes) {
        error_ = TooBig(shown);
        return false;
    }
    progress_ = size > 0 ? 0 : -1;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    for (;;) {
        if (cancelled_)
            return false;
        const std::size_t done = bytes.size();
        bytes.resize(done + kPiece);
        const long long got = file.Read(bytes.data() + done, kPiece);
        if (got < 0) {
            error_ = ReadError(shown);
            return false;
        }
        bytes.resize(done + static_cast<std::size_t>(got));
        if (got == 0)
            break;
        // A file may grow while it is read.
        if (static_cast<std::int64_t>(bytes.size()) > kMaxHistoryFileBytes) {
            error_ = TooBig(shown);
            return false;
        }
        if (size > 0)
            progress_ = static_cast<int>(
                std::min<std::int64_t>(1000, static_cast<std::int64_t>(bytes.size()) * 1000 / size));
    }
    progress_ = 1000;
    return true;
}

THistoryLoad::THistoryLoad(std::string path) : path_(std::move(path)), test_(false) {}

void THistoryLoad::Run()
{
    try {
        THistoryResult read;
        {
            std::string bytes;
            if (!ReadFile(bytes))
                return;
            read = ReadHistory(bytes);
        }
        if (cancelled_)
            return;
        if (!read.Ok()) {
            error_ = read.error;
            return;
        }
        history_ = std::move(read.history);
        if (!test_)
            return;
        report_ = RunBacktest(history_, options_, play_);
        // A report of zeros would look like a result.
        if (report_.periods == 0)
            error_ = NoPeriodsReason(history_);
    } catch (const std::bad_alloc &) {
        history_ = {};
        report_ = {};
        error_ = FormatMessage(Utf8ToAnsi("内存不足，读不下文件 %s"), Utf8ToAnsi(path_));
    } catch (const std::exception &error) {
        error_ = error.what();
    } catch (...) {
        error_ = "?";
    }
}

} // namespace vostrel::form

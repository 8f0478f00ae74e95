// The parts of the file policy that are the same on every system.
#include "fileaccess.h"

#include <algorithm>

namespace vostrel {

// None gives an empty string. Other, and any value outside the enumerators, falls through to the
// numbered system error.
std::string FileFaultText(const TFileError &error)
{
    switch (error.fault) {
    case TFileFault::None:
        return {};
    case TFileFault::Missing:
        return "不存在";
    case TFileFault::FolderMissing:
        return "文件夹不存在";
    case TFileFault::IsFolder:
        return "是文件夹";
    case TFileFault::NotRegular:
        return "不是普通文件（管道、设备或套接字）";
    case TFileFault::NoPermission:
        return "没有权限";
    case TFileFault::InUse:
        return "正被另一个程序使用";
    case TFileFault::TooLarge:
        return "文件太大";
    case TFileFault::DiskFull:
        return "磁盘已满";
    case TFileFault::HardLinked:
        return "文件有多个硬链接，重写会使它与其他名称分开";
    case TFileFault::NoReader:
        return "管道没有读取方";
    case TFileFault::NameTooLong:
        return "路径太长";
    case TFileFault::FolderRefuses:
        return "所在文件夹不允许新建或替换文件";
    case TFileFault::Other:
        break;
    }
    return "系统错误 " + std::to_string(error.systemError);
}

// A separator is added only between a non-empty folder and the name: "a/" and "b" give "a/b",
// while "" and "b" give "b".
std::string PathIn(const std::string &folder, std::string_view name)
{
#ifdef _WIN32
    constexpr char kSeparator = '\\';
    const bool ends = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
#else
    constexpr char kSeparator = '/';
    const bool ends = !folder.empty() && folder.back() == '/';
#endif
    std::string path = folder;
    if (!path.empty() && !ends)
        path += kSeparator;
    path += name;
    return path;
}

// With no separator the result is "."; a separator at position 0 keeps the root, so "/f" gives
// "/". "/x/y.txt" gives "/x".
std::string FolderOf(const std::string &path)
{
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("\\/");
#else
    const std::size_t slash = path.rfind('/');
#endif
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

TFileError ReadWholeFile(const std::string &path, std::size_t limit, std::string &bytes)
{
    // Cleared first, so a refusal by size leaves bytes empty.
    bytes.clear();
    TReadFile file;
    if (TFileError error = file.Open(path); !error.Ok())
        return error;
    if (file.Size() > static_cast<std::int64_t>(limit))
        return {TFileFault::TooLarge, 0};
    // One read past the size tells a file that grew while it was read.
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0)) + 1);
    std::size_t got = 0;
    for (;;) {
        // The buffer grows only when full: doubling, capped at limit + 1. With limit 100 and a
        // stated size of 10, it goes 11, 22, 44, 88, 101; a full 101 is over the limit, so
        // TooLarge.
        if (got == bytes.size()) {
            if (bytes.size() > limit)
                return {TFileFault::TooLarge, 0};
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        TFileError error;
        const long long n = file.Read(bytes.data() + got, bytes.size() - got, error);
        if (n < 0)
            return error;
        // A read of 0 bytes is the end of the file; a negative count has already returned the
        // error Read filled.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    // Covers a file that grew past the limit within the last buffer.
    if (bytes.size() > limit)
        return {TFileFault::TooLarge, 0};
    return {};
}

} // namespace vostrel

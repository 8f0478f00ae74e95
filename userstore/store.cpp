#include "store.h"

#include <initializer_list>
#include <vector>

#include "platform.h"
#include "safewrite.h"

namespace vostrel {

namespace userstore {

// Looks at the name before anything opens or locks it, so that a FIFO or a
// device never blocks and nothing is made beside a name that is refused.
TFileError PlaceRefusal(const std::string &path, bool makeFolder, bool writing, bool &missing)
{
    TFileFacts facts;
    if (TFileError error = Inspect(path, facts); !error.Ok())
        return error;
    missing = facts.kind == TFileFacts::Kind::Missing;
    switch (facts.kind) {
    case TFileFacts::Kind::Folder:
        return {TFileFault::IsFolder, 0};
    case TFileFacts::Kind::Other:
        return {TFileFault::NotRegular, 0};
    case TFileFacts::Kind::Regular:
        // A rewrite makes a new file: the other names would keep the old one.
        if (writing && facts.links > 1)
            return {TFileFault::HardLinked, 0};
        return {};
    case TFileFacts::Kind::Missing:
        break;
    }
    TFileFacts folder;
    if (Inspect(FolderOf(path), folder).Ok() && folder.kind == TFileFacts::Kind::Folder)
        return {};
    if (!makeFolder)
        return {TFileFault::FolderMissing, 0};
    if (!writing)
        return {}; // nothing recorded yet in the default place
    return MakeFolders(FolderOf(path));
}

TFileError SaveFile(const std::string &path, std::string_view bytes)
{
    return ReplaceFileWhole(path, bytes).Error();
}

TStoreError StoreError(TStoreError::Kind kind, TFileError file, std::string detail)
{
    TStoreError error;
    error.kind = kind;
    error.file = file;
    error.detail = std::move(detail);
    return error;
}

TOpened Open(const TStorePlace &place, const TStoreWait &wait, bool writing)
{
    using Kind = TStoreError::Kind;
    TOpened opened;
    if (place.path.empty()) {
        opened.error = StoreError(Kind::NoPlace);
        return opened;
    }
    if (TFileError error = PlaceRefusal(place.path, place.makeFolder, writing, opened.missing); !error.Ok()) {
        opened.error = StoreError(writing ? Kind::CannotWrite : Kind::CannotRead, error);
        return opened;
    }
    if (opened.missing && !writing)
        return opened;
    opened.path = ResolvedPath(place.path);
    TFileError lockError;
    switch (Lock(opened.path + ".lock", wait, opened.lock, lockError)) {
    case TLockStatus::Held:
        break;
    case TLockStatus::Busy:
        opened.error = StoreError(Kind::Busy);
        break;
    case TLockStatus::GaveUp:
        opened.error = StoreError(Kind::GaveUp);
        break;
    case TLockStatus::Failed:
        if (writing)
            opened.error = StoreError(Kind::CannotLock, lockError);
        break;
    }
    return opened;
}

} // namespace userstore

TStorePlace DefaultStorePlace(const TStore &store)
{
    const std::string folder = store.config ? UserConfigFolder() : UserDataFolder();
    // Without a folder: no path, NoPlace, and still the default's own.
    return {folder.empty() ? folder : PathIn(folder, store.fileName), true};
}

namespace {

// The words with each %s filled in turn. "%s" is found in the words once
// converted: no byte of a GBK or UTF-8 character is '%'.
std::string Fill(std::string words, const std::vector<std::string> &args)
{
    std::size_t at = 0;
    for (const std::string &arg : args) {
        at = words.find("%s", at);
        if (at == std::string::npos)
            break;
        words.replace(at, 2, arg);
        at += arg.size();
    }
    return words;
}

} // namespace

std::string StoreErrorText(const TStore &store, const TStorePlace &place, const TStoreError &error,
                           const TStoreShow &show)
{
    using K = TStoreError::Kind;
    const std::string name = show.path(place.path);
    const std::string noun = show.words(store.noun);
    const auto reason = [&] { return show.words(FileFaultText(error.file)); };
    const auto say = [&show](std::string_view words, std::initializer_list<std::string> args) {
        return Fill(show.words(words), args);
    };
    switch (error.kind) {
    case K::None:
        return {};
    case K::NoPlace:
        return say("不知道把%s放在哪里（没有主文件夹）", {noun});
    case K::CannotRead:
        return say("不能打开文件 %s：%s", {name, reason()});
    case K::TooLarge:
        return say("%s 超过 %s MiB，不是%s", {name, std::to_string(store.readLimit >> 20), noun});
    case K::Damaged:
        return say("%s %s：%s。修好这一行之前，%s",
                   {noun, name, show.gbk(error.detail), show.words(store.stops)});
    case K::Busy:
        return say("%s %s 正被另一个程序使用，等了 %s 秒仍未完成，请稍后再试",
                   {noun, name, std::to_string(kStoreLockWait.count() / 1000)});
    case K::GaveUp:
        return say("%s %s 正被另一个程序使用，已停止等待，没有改动", {noun, name});
    case K::CannotLock:
        return say("不能建立锁文件 %s：%s", {show.path(ResolvedPath(place.path) + ".lock"), reason()});
    case K::CannotWrite:
        // A full disk, or a file past the system's limit, fails midway: the
        // name was fine, the writing was not.
        if (error.file.fault == TFileFault::DiskFull || error.file.fault == TFileFault::TooLarge)
            return say("写文件 %s 出错：%s，文件保持原样", {name, reason()});
        return say("不能写入文件 %s：%s，文件保持原样", {name, reason()});
    case K::Unknown:
        return say("%s %s 中已没有%s", {noun, name, show.words(store.one)});
    case K::Conflict:
        return say("%s %s：%s；什么也没有写入", {noun, name, show.gbk(error.detail)});
    case K::Full:
        return say("%s %s 的编号已用到 %s，不能再添加%s",
                   {noun, name, show.gbk(error.detail), show.words(store.item)});
    case K::BadEntry:
        return say("%s不能写入%s %s：%s，文件保持原样",
                   {show.words(store.one), noun, name, show.gbk(error.detail)});
    }
    return {};
}

} // namespace vostrel

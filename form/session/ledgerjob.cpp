#include "ledgerjob.h"

#include <chrono>

#include "ansicodec.h"
#include "fileaccess.h"
#include "form/kit/formkit.h"
#include "ledgerchoice.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

} // namespace

TLedgerFileError NoPlaceError()
{
    TLedgerFileError error;
    error.kind = TLedgerFileError::Kind::NoPlace;
    return error;
}

const TLedgerPlace &TLedgerChoice::Place()
{
    if (!place_)
        place_ = DefaultLedgerPlace();
    return *place_;
}

void TLedgerChoice::Choose(std::string path)
{
    // The default file named again is still the default, whose folder is
    // made when the first entry is recorded.
    const TLedgerPlace byDefault = DefaultLedgerPlace();
    if (path.empty() || path == byDefault.path)
        place_ = byDefault;
    else
        place_ = LedgerPlaceAt(std::move(path));
}

std::string LedgerErrorText(const TLedgerPlace &place, const TLedgerFileError &error)
{
    using K = TLedgerFileError::Kind;
    const std::string name = Ansi(place.path);
    // The reason from the one table every file message shares.
    const auto reason = [&error] { return Ansi(FileFaultText(error.file)); };
    switch (error.kind) {
    case K::None:
        return {};
    case K::NoPlace:
        return Ansi("不知道把投注记录放在哪里（没有主文件夹），请在投注记录窗口里选择文件");
    case K::CannotRead:
        return FormatMessage(Ansi("不能读取投注记录 %s（%s）"), {name, reason()});
    case K::TooLarge:
        return FormatMessage(Ansi("%s 超过 %s MiB，不是投注记录"),
                             {name, std::to_string(kLedgerReadLimit >> 20)});
    case K::Damaged:
        return FormatMessage(Ansi("投注记录 %s：%s。修好这一行之前，不会写入、列出或计算这个文件"),
                             {name, error.detail});
    case K::GaveUp:
        return FormatMessage(Ansi("投注记录 %s 正被另一个程序使用，已停止等待，没有改动"), name);
    case K::Busy:
        return FormatMessage(Ansi("投注记录 %s 正被另一个程序使用，等了 %s 秒仍未完成，请稍后再试"),
                             {name, std::to_string(kLedgerLockWait.count() / 1000)});
    case K::CannotLock:
        return FormatMessage(Ansi("不能建立锁文件 %s（%s）"),
                             {Ansi(ResolvedPath(place.path) + ".lock"), reason()});
    case K::CannotWrite:
        if (error.file.fault == TFileFault::DiskFull)
            return FormatMessage(Ansi("写投注记录 %s 时出错（磁盘可能已满），文件保持原样"), name);
        return FormatMessage(Ansi("不能写入投注记录 %s（%s），文件保持原样"), {name, reason()});
    case K::UnknownId:
        return FormatMessage(Ansi("投注记录 %s 中已没有这条记录"), name);
    case K::Full:
        return FormatMessage(Ansi("投注记录 %s 的编号已用到 %s，不能再添加记录"),
                             {name, std::to_string(kLedgerMaxId)});
    case K::BadEntry:
        return FormatMessage(Ansi("这条记录不能写入投注记录 %s：%s，文件保持原样"), {name, error.detail});
    }
    return {};
}

std::string LedgerWaitText(const TLedgerPlace &place)
{
    return FormatMessage(Ansi("%s 正被另一个程序使用，等待中…按 Esc 停止等待"), Ansi(FileNameOf(place.path)));
}

std::string LedgerGaveUpText(const TLedgerPlace &place, std::string_view notDone)
{
    return FormatMessage(Ansi("已停止等待 %s，%s"), {Ansi(FileNameOf(place.path)), Ansi(notDone)});
}

std::unique_ptr<TLedgerJob> TLedgerJob::Read(TLedgerPlace place)
{
    return std::unique_ptr<TLedgerJob>(new TLedgerJob(TKind::Read, std::move(place)));
}

std::unique_ptr<TLedgerJob> TLedgerJob::Add(TLedgerPlace place, TLedgerEntry entry)
{
    std::unique_ptr<TLedgerJob> job(new TLedgerJob(TKind::Add, std::move(place)));
    job->entry_ = std::move(entry);
    return job;
}

std::unique_ptr<TLedgerJob> TLedgerJob::Remove(TLedgerPlace place, int id)
{
    std::unique_ptr<TLedgerJob> job(new TLedgerJob(TKind::Remove, std::move(place)));
    job->id_ = id;
    return job;
}

bool TLedgerJob::TryNow()
{
    Do(TLedgerWait(std::chrono::milliseconds(0)));
    return error_.kind != TLedgerFileError::Kind::Busy;
}

void TLedgerJob::Run()
{
    TLedgerWait wait;
    wait.giveUp = &giveUp_;
    Do(wait);
}

void TLedgerJob::Do(const TLedgerWait &wait)
{
    switch (kind_) {
    case TKind::Read: {
        TLedgerLoad load = LoadLedgerFile(place_, wait);
        ledger_ = std::move(load.ledger);
        error_ = std::move(load.error);
        break;
    }
    case TKind::Add: {
        // A copy: a try that found the file busy leaves the entry for the next.
        const TLedgerAdd added = AddLedgerEntry(place_, entry_, wait);
        error_ = added.error;
        if (error_.Ok())
            id_ = added.id;
        break;
    }
    case TKind::Remove:
        error_ = RemoveLedgerEntry(place_, id_, wait);
        break;
    }
}

} // namespace vostrel::form

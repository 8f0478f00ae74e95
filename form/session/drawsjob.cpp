/*
 * Runs one read or change of the draws file as a job, made by a factory for each kind. The caller
 * first tries it with TryNow; when that declines or meets a busy file, Run does the job with a
 * wait that can be given up. Do is the one path for both: it picks the store call for the kind and
 * leaves the outcome in draws_, change_ and error_. An import first reads and parses its incoming
 * text once, through ReadIncoming. ResultText and WaitText then turn the job's state into the
 * message the window shows.
 */
#include "drawsjob.h"

#include <chrono>
#include <new>

#include "ansicodec.h"
#include "fileaccess.h"
#include "form/kit/formkit.h"
#include "storetext.h"
#include "texts.h"

namespace vostrel::form {

namespace {

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// Three digits with leading zeros: 57 gives '0', '5' and '7', that is "057". The draw is taken to
// be 0..999.
std::string DrawText(int draw)
{
    return {static_cast<char>('0' + draw / 100), static_cast<char>('0' + draw / 10 % 10),
            static_cast<char>('0' + draw % 10)};
}

} // namespace

std::unique_ptr<TDrawsJob> TDrawsJob::Read(TDrawsPlace place)
{
    return std::unique_ptr<TDrawsJob>(new TDrawsJob(TKind::Read, std::move(place)));
}

std::unique_ptr<TDrawsJob> TDrawsJob::ImportText(TDrawsPlace place, std::string bytes)
{
    // Import has two sources: ImportText holds the bytes, while ImportFile holds only the path,
    // which ReadIncoming reads later.
    std::unique_ptr<TDrawsJob> job(new TDrawsJob(TKind::Import, std::move(place)));
    job->bytes_ = std::move(bytes);
    return job;
}

std::unique_ptr<TDrawsJob> TDrawsJob::ImportFile(TDrawsPlace place, std::string path)
{
    std::unique_ptr<TDrawsJob> job(new TDrawsJob(TKind::Import, std::move(place)));
    job->path_ = std::move(path);
    return job;
}

std::unique_ptr<TDrawsJob> TDrawsJob::Add(TDrawsPlace place, TDrawEntry draw)
{
    std::unique_ptr<TDrawsJob> job(new TDrawsJob(TKind::Add, std::move(place)));
    job->draw_ = std::move(draw);
    return job;
}

std::unique_ptr<TDrawsJob> TDrawsJob::Remove(TDrawsPlace place, TDrawEntry draw)
{
    std::unique_ptr<TDrawsJob> job(new TDrawsJob(TKind::Remove, std::move(place)));
    job->draw_ = std::move(draw);
    return job;
}

bool TDrawsJob::TryNow()
{
    // A file may sit on a slow network folder, and a long text takes a
    // while to read: both are for the thread.
    if (kind_ == TKind::Import && !incomingRead_ && (!path_.empty() || bytes_.size() > kReadTextNowBytes))
        return false;
    // A zero wait tries the file once. Only Busy leaves the job for Run; any other outcome, a
    // refusal included, is final here.
    Do(TStoreWait(std::chrono::milliseconds(0)));
    return error_.kind != TDrawsFileError::Kind::Busy;
}

void TDrawsJob::Run()
{
    TStoreWait wait;
    // giveUp_ lets a cancel stop the wait from outside while Do runs.
    wait.giveUp = &giveUp_;
    try {
        Do(wait);
    } catch (const std::bad_alloc &) {
        refusal_ = Ansi("内存不足，没有改动开奖数据");
    } catch (const std::exception &error) {
        refusal_ = error.what();
    } catch (...) {
        refusal_ = "?";
    }
}

bool TDrawsJob::ReadIncoming()
{
    // A second call, from Run after TryNow met a busy file, reuses the first result instead of
    // reading the source again.
    if (incomingRead_)
        return refusal_.empty();
    incomingRead_ = true;
    const std::string shown = path_.empty() ? Ansi("粘贴的内容") : Ansi(path_);
    if (!path_.empty())
        if (const TFileError error = ReadWholeFile(path_, kHistoryReadLimit, bytes_); !error.Ok()) {
            refusal_ = error.fault == TFileFault::TooLarge
                           ? FormatMessage(Ansi("文件 %s 超过 %s MiB，不是开奖历史"),
                                           {shown, std::to_string(kHistoryReadLimit >> 20)})
                           : FormatMessage(Ansi("不能打开文件 %s：%s"), {shown, Ansi(FileFaultText(error))});
            return false;
        }
    const THistoryResult read = ReadHistory(bytes_);
    // Swapping with an empty string frees the text's memory, not just its length.
    std::string().swap(bytes_); // the draws are what is kept
    if (!read.Ok()) {
        refusal_ = FormatMessage(Ansi("%s：%s；没有导入"), {shown, read.error});
        return false;
    }
    incoming_ = DrawsOfHistory(read.history);
    return true;
}

void TDrawsJob::Do(const TStoreWait &wait)
{
    switch (kind_) {
    case TKind::Read: {
        TDrawsLoad load = LoadDrawsFile(place_, wait);
        draws_ = std::move(load.draws);
        error_ = std::move(load.error);
        break;
    }
    case TKind::Import:
        if (ReadIncoming())
            change_ = ImportDrawsFile(place_, incoming_, wait);
        break;
    case TKind::Add:
        change_ = AddDrawToFile(place_, draw_, wait);
        break;
    case TKind::Remove:
        change_ = RemoveDrawFromFile(place_, draw_.number, wait);
        break;
    }
    // Every kind but Read takes its error from the change result, so ResultText reads one error_
    // for all kinds.
    if (kind_ != TKind::Read)
        error_ = change_.error;
}

std::string TDrawsJob::WaitText() const
{
    // Before the incoming text is read, the wait is for reading it, not for another program.
    if (kind_ == TKind::Import && !incomingRead_)
        return path_.empty() ? Ansi("正在读取粘贴的内容…")
                             : FormatMessage(Ansi("正在读取 %s…"), Ansi(FileNameOf(path_)));
    return FormatMessage(Ansi("%s 正被另一个程序使用，等待中…按 Esc 停止等待"),
                         Ansi(FileNameOf(place_.path)));
}

std::string TDrawsJob::ResultText() const
{
    // The checks run in order: refusal, giving up, a draw no longer there, a conflict, other store
    // errors, then the success line for the kind.
    if (!refusal_.empty())
        return refusal_;
    if (GaveUp()) {
        // Indexed by kind_, so these four texts must follow TKind's order.
        static const char *const kNotDone[] = {"没有读取", "没有导入", "没有添加", "没有删除"};
        return FormatMessage(Ansi("已停止等待 %s，%s"),
                             {Ansi(FileNameOf(place_.path)), Ansi(kNotDone[static_cast<int>(kind_)])});
    }
    if (error_.kind == TDrawsFileError::Kind::Unknown)
        return FormatMessage(Ansi("开奖数据中已没有第 %s 期，没有改动"), draw_.issue);
    // A draw typed wrongly once is mended by removing it first: an add
    // never changes a draw that is kept. The window names its own file.
    if (error_.kind == TDrawsFileError::Kind::Conflict)
        return FormatMessage(Ansi(kind_ == TKind::Add ? "%s；没有改动（要改开奖号码，先删除这一期再添加）"
                                                      : "%s；什么也没有写入"),
                             error_.detail);
    if (!error_.Ok())
        return DrawsErrorText(place_, error_);
    const std::string total = std::to_string(change_.total);
    switch (kind_) {
    case TKind::Read:
        return {};
    case TKind::Import:
        return FormatMessage(Ansi("导入 %s 期，跳过 %s 期（已有），共 %s 期"),
                             {std::to_string(change_.added), std::to_string(change_.skipped), total});
    case TKind::Add:
        // added is 0 when the issue was already kept with the same number, which is reported as no
        // change rather than as an error.
        if (change_.added == 0)
            return FormatMessage(Ansi("第 %s 期已有，开奖号码相同，没有改动；共 %s 期"),
                                 {draw_.issue, total});
        return FormatMessage(Ansi("已添加第 %s 期，共 %s 期"), {draw_.issue, total});
    case TKind::Remove:
        return FormatMessage(Ansi("已删除第 %s 期（%s），还有 %s 期"),
                             {draw_.issue, DrawText(draw_.draw), total});
    }
    return {};
}

std::string DrawsErrorText(const TDrawsPlace &place, const TDrawsFileError &error)
{
    return StoreErrorText(kDrawsStore, place, error);
}

std::string RemoveDrawQuestion(const TDrawEntry &draw)
{
    return FormatMessage(Ansi("删除第 %s 期（%s）？删除后可以再添加或导入。"),
                         {draw.issue, DrawText(draw.draw)});
}

} // namespace vostrel::form

#include "historyload.h"

#include <algorithm>
#include <new>

#include "ansicodec.h"
#include "fileaccess.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// Large enough that a local file reads in a few calls, small enough that
// progress and a cancel show within a moment on a slow network folder.
constexpr std::size_t kPiece = std::size_t{256} << 10;

// The reason in the table's words, GBK as the error box shows it.
std::string Reason(const TFileError &error)
{
    return Utf8ToAnsi(FileFaultText(error));
}

std::string CannotOpen(const std::string &shown, const TFileError &error)
{
    return FormatMessage(Utf8ToAnsi("不能打开文件 %s：%s"), {shown, Reason(error)});
}

std::string TooBig(const std::string &shown)
{
    return FormatMessage(Utf8ToAnsi("文件 %s 太大（超过 64 MB），不是开奖历史"), shown);
}

std::string ReadError(const std::string &shown, const TFileError &error)
{
    return FormatMessage(Utf8ToAnsi("读文件 %s 出错：%s"), {shown, Reason(error)});
}

// Days since 1970-01-01 as a civil year (proleptic Gregorian).
std::int64_t YearOfDay(std::int64_t day)
{
    day += 719468;
    const std::int64_t era = (day >= 0 ? day : day - 146096) / 146097;
    const std::int64_t ofEra = day - era * 146097;
    const std::int64_t yearOfEra = (ofEra - ofEra / 1460 + ofEra / 36524 - ofEra / 146096) / 365;
    const std::int64_t ofYear = ofEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t month = (5 * ofYear + 2) / 153;
    return yearOfEra + era * 400 + (month >= 10 ? 1 : 0);
}

std::string Padded(std::int64_t number, std::size_t width)
{
    std::string text = std::to_string(number);
    return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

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
    // A window has no one to feed a FIFO or a device while it waits: what is
    // not a regular file is refused before it is opened.
    TReadFile file;
    if (const TFileError error = file.Open(path_); !error.Ok()) {
        error_ = CannotOpen(shown, error);
        return false;
    }
    const std::int64_t size = file.Size();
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
        TFileError error;
        const long long got = file.Read(bytes.data() + done, kPiece, error);
        if (got < 0) {
            error_ = ReadError(shown, error);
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
        error_ = BacktestRefusal(history_, report_);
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

void TNewestDrawLoad::Run()
{
    try {
        TStoreWait wait;
        wait.giveUp = &giveUp_;
        wait.waiting = &waiting_;
        TDrawsLoad load = LoadDrawsFile(place_, wait);
        error_ = std::move(load.error);
        if (!error_.Ok() || load.draws.entries.empty())
            return;
        TDraws newest;
        newest.entries.push_back(std::move(load.draws.entries.back()));
        newest_ = HistoryOfDraws(newest);
    } catch (const std::bad_alloc &) {
        error_ = {};
        error_.kind = TDrawsFileError::Kind::TooLarge;
    }
}

std::string ProposedIssue(const THistory &history, int prev)
{
    if (history.draws.empty())
        return {};
    const TDraw &last = history.draws.back();
    const TPrevDigits &d = last.digits;
    if (d[0] * 100 + d[1] * 10 + d[2] != prev)
        return {};
    const std::size_t width = last.issueWidth;
    // Year-numbered issues start again at 001 with the calendar year; the
    // draw after the last one falls on the next day or soon after, and only a
    // date says whether that is across the new year.
    if (width == 7 || width == 5) {
        const std::int64_t year = last.number / 1000;
        if (const std::optional<std::int64_t> day = DayOfDate(history.Date(last))) {
            const std::int64_t nextYear = YearOfDay(*day + 1);
            const std::int64_t issueYear = width == 7 ? nextYear : nextYear % 100;
            if (YearOfDay(*day) % (width == 7 ? 100000 : 100) == year && issueYear != year)
                return Padded(issueYear * 1000 + 1, width);
        }
    }
    return Padded(last.number + 1, width);
}

} // namespace vostrel::form

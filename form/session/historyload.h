// Reading a history file and testing it, away from the window's thread: the
// window keeps painting, shows how far the reading has come and can cancel
// it. The job is plain C++; a front end runs Run() on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "backtest.h"
#include "drawsfile.h"
#include "form/kit/formjob.h"

namespace vostrel::form {

// A history of every draw since the game began is well under a megabyte;
// anything this large is the wrong file, and reading it whole would only
// exhaust memory.
inline constexpr std::int64_t kMaxHistoryFileBytes = std::int64_t{64} << 20;
// A reading that lasts longer than this shows its progress.
inline constexpr int kProgressAfterMs = 150;

class THistoryLoad : public TFormJob {
public:
    // path is UTF-8; kill and banker are the fields' texts (GBK), which the
    // job keeps, as options views them.
    THistoryLoad(std::string path, std::string kill, std::string banker, const TBacktestOptions &options,
                 const TBacktestPlay &play = {});
    // Reading alone, without a test: Report() stays empty.
    explicit THistoryLoad(std::string path);
    THistoryLoad(const THistoryLoad &) = delete;
    THistoryLoad &operator=(const THistoryLoad &) = delete;

    // On the worker thread: refuses what is no regular file before opening it
    // (a FIFO would block the open), reads in pieces, parses and tests. Never
    // throws; out of memory is an error like any other.
    void Run() override;
    // From any thread: the job stops at its next piece.
    void Cancel() override { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    // Per mille of the file read; -1 while the size is unknown.
    int Progress() const { return progress_; }

    // Read once Run has returned.
    bool Ok() const { return error_.empty() && !cancelled_; }
    const std::string &Error() const { return error_; } // GBK, as the error box shows it
    const std::string &Path() const { return path_; }
    THistory &History() { return history_; }
    TBacktestReport &Report() { return report_; }
    std::string &Kill() { return kill_; }
    std::string &Banker() { return banker_; }
    const TBacktestOptions &Options() const { return options_; }
    const TBacktestPlay &Play() const { return play_; }

private:
    bool ReadFile(std::string &bytes);

    std::string path_, kill_, banker_;
    TBacktestOptions options_;
    TBacktestPlay play_;
    bool test_ = true;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> progress_{-1};
    std::string error_;
    THistory history_;
    TBacktestReport report_;
};

// The newest of the program's draws, away from the window's thread: two
// million draws take seconds to read, and another program may hold the
// file's lock for as long as kStoreLockWait. Only the newest draw is kept,
// so that the rest is freed on the job's thread too.
class TNewestDrawLoad final : public TFormJob {
public:
    explicit TNewestDrawLoad(TDrawsPlace place) : place_(std::move(place)) {}
    TNewestDrawLoad(const TNewestDrawLoad &) = delete;
    TNewestDrawLoad &operator=(const TNewestDrawLoad &) = delete;

    // Waits for the lock up to kStoreLockWait, or until Cancel.
    void Run() override;
    void Cancel() override { giveUp_ = true; }
    bool Cancelled() const { return giveUp_; }
    // From any thread: another program was found holding the lock.
    bool Waiting() const { return waiting_; }

    const TDrawsPlace &Place() const { return place_; }
    // Read once Run has returned.
    const TDrawsFileError &Error() const { return error_; }
    // The newest draw as a history of its own, read as a history of every
    // draw reads it (issue width, date); no draws when the file holds none.
    const THistory &Newest() const { return newest_; }

private:
    TDrawsPlace place_;
    std::atomic<bool> giveUp_{false}, waiting_{false};
    TDrawsFileError error_;
    THistory newest_;
};

// The issue after the last draw of a history, when that draw is prev: a
// bet recorded right after the draw is for the next one. Past the year's
// last issue the next year's first (2026365 → 2027001); empty when the
// history does not end with prev or its issues are no numbers.
std::string ProposedIssue(const THistory &history, int prev);

} // namespace vostrel::form

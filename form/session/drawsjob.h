// A reading or a change of the program's draws (draws.csv) as the window
// 开奖数据… makes it: tried at once, and only when another program holds the
// file's lock (vostrel-cli importing, say) handed to a thread of its own to
// wait there, as the ledger's jobs are. An import of a file, or of a pasted
// text too long to read in a moment, always runs on that thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "drawsfile.h"
#include "form/kit/formjob.h"

namespace vostrel::form {

// Pasted text longer than this is read on the job's thread: the window
// would otherwise stop answering while it is read.
inline constexpr std::size_t kReadTextNowBytes = std::size_t{1} << 20;

class TDrawsJob final : public TFormJob {
public:
    enum class TKind { Read, Import, Add, Remove };

    static std::unique_ptr<TDrawsJob> Read(TDrawsPlace place);
    // Text pasted from a results page, UTF-8 or GBK: every form the
    // back-test's history reader takes.
    static std::unique_ptr<TDrawsJob> ImportText(TDrawsPlace place, std::string bytes);
    // A history file (path UTF-8), read as vostrel-cli draws import reads it.
    static std::unique_ptr<TDrawsJob> ImportFile(TDrawsPlace place, std::string path);
    static std::unique_ptr<TDrawsJob> Add(TDrawsPlace place, TDrawEntry draw);
    // The draw the player chose, kept to name it in what the window says.
    static std::unique_ptr<TDrawsJob> Remove(TDrawsPlace place, TDrawEntry draw);
    TDrawsJob(const TDrawsJob &) = delete;
    TDrawsJob &operator=(const TDrawsJob &) = delete;

    // On the window's thread, without any wait: true when done, whichever
    // way it went; false when Run is to go on with it on a thread: another
    // program holds the lock, or there is a file or a long text to read.
    bool TryNow();
    // Reads what is to be imported, then waits for the lock up to
    // kStoreLockWait, or until Cancel. Never throws.
    void Run() override;
    // The player gives up: Run ends with GaveUp at its next try, the file
    // untouched.
    void Cancel() override { giveUp_ = true; }

    TKind Kind() const { return kind_; }
    const TDrawsPlace &Place() const { return place_; }
    // What the status line says while Run goes on (GBK).
    std::string WaitText() const;

    // Read once done.
    bool Ok() const { return refusal_.empty() && error_.Ok(); }
    bool GaveUp() const { return error_.kind == TDrawsFileError::Kind::GaveUp; }
    const TDrawsFileError &Error() const { return error_; }
    // An import refused before the draws file was touched (GBK): a file that
    // cannot be read, a text that holds no draws.
    const std::string &Refusal() const { return refusal_; }
    TDraws &Draws() { return draws_; }                     // Read: the draws as they stand
    const TDrawsChange &Change() const { return change_; } // Import, Add, Remove
    const TDrawEntry &Draw() const { return draw_; }       // Add, Remove
    // What the window says once done (GBK): "导入 3 期，跳过 1 期（已有），共
    // 400 期", or why nothing changed. Empty for a reading that went well.
    std::string ResultText() const;

private:
    TDrawsJob(TKind kind, TDrawsPlace place) : kind_(kind), place_(std::move(place)) {}
    void Do(const TStoreWait &wait);
    bool ReadIncoming();

    TKind kind_;
    TDrawsPlace place_;
    TDrawEntry draw_;                       // Add, Remove
    std::string path_;                      // Import from a file
    std::string bytes_;                     // Import: the text, or the file once read
    std::atomic<bool> incomingRead_{false}; // WaitText asks from the window's thread
    TDraws incoming_;                       // Import: the draws the text or file gives
    std::string refusal_;
    TDraws draws_;
    TDrawsChange change_;
    TDrawsFileError error_;
    std::atomic<bool> giveUp_{false};
};

// What a failure of the draws file says (GBK), naming the file.
std::string DrawsErrorText(const TDrawsPlace &place, const TDrawsFileError &error);

// The question 删除 asks about the selected draw (GBK).
std::string RemoveDrawQuestion(const TDrawEntry &draw);

} // namespace vostrel::form

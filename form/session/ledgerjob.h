// A reading or a change of the ledger file as a window makes it: tried at
// once, and only when another program holds the file's lock (vostrel-cli
// adding an entry, say) handed to a thread of its own to wait there, so that
// the window stays at the player's hand and can give up waiting.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "form/kit/formjob.h"
#include "ledgerfile.h"

namespace vostrel::form {

class TLedgerJob final : public TFormJob {
public:
    enum class TKind { Read, Add, Remove };

    static std::unique_ptr<TLedgerJob> Read(TLedgerPlace place);
    static std::unique_ptr<TLedgerJob> Add(TLedgerPlace place, TLedgerEntry entry);
    static std::unique_ptr<TLedgerJob> Remove(TLedgerPlace place, int id);
    TLedgerJob(const TLedgerJob &) = delete;
    TLedgerJob &operator=(const TLedgerJob &) = delete;

    // On the window's thread, without any wait: true when done, whichever
    // way it went; false while another program holds the lock, and Run is to
    // wait for it on a thread.
    bool TryNow();
    // Waits for the lock up to kLedgerLockWait, or until Cancel.
    void Run() override;
    // The player gives up: Run ends with GaveUp at its next try, the file
    // untouched.
    void Cancel() override { giveUp_ = true; }

    TKind Kind() const { return kind_; }
    const TLedgerPlace &Place() const { return place_; }

    // Read once done.
    const TLedgerFileError &Error() const { return error_; }
    bool GaveUp() const { return error_.kind == TLedgerFileError::Kind::GaveUp; }
    TLedger &Ledger() { return ledger_; } // Read: the ledger as it stands
    int Id() const { return id_; }        // Add: the new entry's; Remove: the one asked for

private:
    TLedgerJob(TKind kind, TLedgerPlace place) : kind_(kind), place_(std::move(place)) {}
    void Do(const TLedgerWait &wait);

    TKind kind_;
    TLedgerPlace place_;
    TLedgerEntry entry_; // Add
    int id_ = 0;
    TLedger ledger_;
    TLedgerFileError error_;
    std::atomic<bool> giveUp_{false};
};

// What a failed change or reading of the ledger tells the player (GBK),
// naming the file so that it can be found and mended.
std::string LedgerErrorText(const TLedgerPlace &place, const TLedgerFileError &error);
// The error of a session without any place for the ledger.
TLedgerFileError NoPlaceError();
// While another program holds the ledger's lock: what a window shows as it
// waits, naming the file, and once the player gave up; notDone (UTF-8) says
// what did not happen ("没有记入"). GBK, short enough for one status line.
std::string LedgerWaitText(const TLedgerPlace &place);
std::string LedgerGaveUpText(const TLedgerPlace &place, std::string_view notDone);

} // namespace vostrel::form

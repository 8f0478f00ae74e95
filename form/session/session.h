// What the windows of one run of the program share, held in one place rather
// than carried from window to window: the draw history the back-test read,
// the conditions and play chosen, and which ledger file is kept. Every form
// is given the session when it is made; a window that must follow a change
// another one makes listens for it here, and so no window needs to know
// which others are open.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawsfile.h"
#include "history.h"
#include "ledgerchoice.h"
#include "playchoice.h"

namespace vostrel::form {

enum class TSessionChange {
    Play,          // the conditions, tolerance or group play
    History,       // the draw history the windows share
    LedgerFile,    // another ledger file chosen
    LedgerEntries, // an entry recorded in the ledger file in use
    Draws,         // the program's draws file changed
};

class TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    // The play Filter, the back-test and the conditions window use; its
    // changes reach the listeners as TSessionChange::Play.
    TPlaySettings &Play() { return play_; }
    const TPlayChoice &PlayChoice() const { return play_.Choice(); }

    const TLedgerPlace &LedgerPlace() { return ledger_.Place(); }
    // A file the player named (UTF-8); an empty path goes back to the default.
    void ChooseLedger(std::string path);
    // An entry has been recorded in the ledger file: the windows that list it
    // read it again.
    void LedgerWritten() { Tell(TSessionChange::LedgerEntries); }

    // The program's draws file: DefaultDrawsPlace() unless one is chosen
    // (tests choose a temporary file, never the player's).
    const TDrawsPlace &DrawsPlace();
    void ChooseDraws(TDrawsPlace place) { draws_ = std::move(place); }
    // The draws file has been made: the back-test and the ledger open on it.
    bool HasDraws();
    // The draws file has been changed: the windows that use it read it again.
    void DrawsWritten() { Tell(TSessionChange::Draws); }

    // Takes the history the back-test read from path (UTF-8) and how many
    // periods its test had. The other windows see it only when it counts.
    void TakeHistory(std::string path, std::shared_ptr<const THistory> history, int testedPeriods);
    // The shared history, or nullptr when there is none that counts; its
    // file, empty with none.
    const THistory *History() const { return counts_ ? history_.get() : nullptr; }
    const std::string &HistoryPath() const { return counts_ ? historyPath_ : kNoPath; }

    // changed runs after each change until Unlisten(owner), which a window
    // calls before it goes. A listener may unlisten any owner meanwhile.
    void Listen(const void *owner, std::function<void(TSessionChange)> changed);
    void Unlisten(const void *owner);

private:
    void Tell(TSessionChange change);

    static const std::string kNoPath;
    TPlaySettings play_;
    TLedgerChoice ledger_;
    std::optional<TDrawsPlace> draws_;
    std::shared_ptr<const THistory> history_;
    std::string historyPath_;
    bool counts_ = false;
    std::map<const void *, std::function<void(TSessionChange)>> listeners_;
};

} // namespace vostrel::form

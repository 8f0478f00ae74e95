// Which ledger file this session's windows keep, and what the main window
// hands the recording dialog: shared by the windows through the session, so
// that the one that records and the one that lists need not know each other.
#pragma once

#include <optional>
#include <string>

#include "ledger.h"
#include "ledgerfile.h"

namespace vostrel::form {

// Where this session's windows keep the ledger: the player's default file
// until another is chosen in the ledger window. Both windows share one.
class TLedgerChoice {
public:
    const TLedgerPlace &Place();
    // A file the player named (UTF-8); an empty path goes back to the default.
    void Choose(std::string path);

private:
    std::optional<TLedgerPlace> place_; // found when first needed
};

// What the main window hands the dialog: the entry as it will be recorded,
// all but its issue and multiple, and the issue it proposes (may be empty).
struct TRecordDraft {
    TLedgerEntry entry;
    std::string proposedIssue;
};

} // namespace vostrel::form

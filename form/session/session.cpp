#include "session.h"

#include <utility>

#include "fileaccess.h"

namespace vostrel::form {

const std::string TSession::kNoPath;

TSession::TSession()
{
    play_.Listen(this, [this] { Tell(TSessionChange::Play); });
}

TSession::~TSession()
{
    play_.Unlisten(this);
}

void TSession::ChooseLedger(std::string path)
{
    ledger_.Choose(std::move(path));
    Tell(TSessionChange::LedgerFile);
}

const TDrawsPlace &TSession::DrawsPlace()
{
    if (!draws_)
        draws_ = DefaultDrawsPlace();
    return *draws_;
}

bool TSession::HasDraws()
{
    TFileFacts facts;
    return !DrawsPlace().path.empty() && Inspect(DrawsPlace().path, facts).Ok() &&
           facts.kind == TFileFacts::Kind::Regular;
}

void TSession::TakeHistory(std::string path, std::shared_ptr<const THistory> history, int testedPeriods)
{
    historyPath_ = std::move(path);
    history_ = std::move(history);
    // A history counts once its test has periods: one that could not be
    // tested gives no issue to propose and nothing to score against.
    counts_ = history_ && testedPeriods > 0;
    Tell(TSessionChange::History);
}

void TSession::Listen(const void *owner, std::function<void(TSessionChange)> changed)
{
    listeners_[owner] = std::move(changed);
}

void TSession::Unlisten(const void *owner)
{
    listeners_.erase(owner);
}

void TSession::Tell(TSessionChange change)
{
    // A listener may close a window, which unlistens it, or open one: each
    // owner is looked up again before it is told.
    std::vector<const void *> owners;
    for (const auto &[owner, changed] : listeners_)
        owners.push_back(owner);
    for (const void *owner : owners)
        if (const auto at = listeners_.find(owner); at != listeners_.end()) {
            const std::function<void(TSessionChange)> changed = at->second;
            changed(change);
        }
}

} // namespace vostrel::form

// What the main window remembers of the last Filter run, only in memory and
// only until the program ends, and the hints it builds from that: why a
// checked number is not in the list, and what the list costs and can win.
// Texts are GBK, like every other text of the form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form/kit/figures.h"
#include "numfilter.h"
#include "playchoice.h"

namespace vostrel::form {

// A ticket's price and the straight prize: the count caption's figures and
// the back-test's defaults.
inline constexpr double kTicketPrice = 2;
inline constexpr double kStraightPrize = 1040;

class TRunMemory {
public:
    // Called by every Filter run with the inputs it filtered with; the fields
    // are emptied afterwards, so this is the only place they survive.
    void Remember(const TPrevDigits &digits, std::string_view killfield, std::string_view bankerfield,
                  const TPlayChoice &play = {});
    bool HasRun() const { return run_.has_value(); }

    // The count caption's hint: one figure a line; empty before any run.
    // With conditions, a tolerance or group play on, it says what was on;
    // in group play groups is the run's group list.
    std::string CountHint(int count, const TGroupResult *groups = nullptr) const;

    // The check field's hint after a draw check that produced outcome and
    // left checkText in the check field. drawtext and boxtext are the texts
    // the check compared. A hint speaks only about the text it was written
    // for: once the field shows anything else, it is empty.
    std::string CheckHint(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext,
                          std::string_view checkText);
    // The check field was typed over: its verdict no longer stands.
    void ForgetVerdict()
    {
        verdictText_.clear();
        verdictHint_.clear();
    }

private:
    struct TRun {
        TPrevDigits digits{};
        TKillPairs kill;
        TBankerDigits banker;
        TPlayChoice play;
    };
    std::string Verdict(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext) const;

    std::optional<TRun> run_;
    std::string verdictText_; // the check field's text the verdict was written for
    std::string verdictHint_;
};

// The candidate a four-byte check text names: three digits with one
// non-digit before or after them ("051 ", " 051"); -1 for anything else.
int CheckedCandidate(std::string_view drawtext);

} // namespace vostrel::form

// What the window remembers of the last Filter run, only in memory and only
// until the program ends, and the tooltips it builds from that: why a checked
// number is not in the list, and what the list costs and can win.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "numfilter.h"

namespace vostrel {

// A ticket's price and the straight prize the count caption's figures use.
inline constexpr double kTicketPrice = 2;
inline constexpr double kStraightPrize = 1040;

class TRunMemory {
public:
    // Called by every Filter run with the inputs it filtered with; the fields
    // are emptied afterwards, so this is the only place they survive.
    void Remember(const TPrevDigits &digits, std::string_view killfield, std::string_view bankerfield);
    bool HasRun() const { return run_.has_value(); }

    // The count caption's tooltip: one figure a line.
    QString CountTooltip(int count) const;

    // The check field's tooltip after a draw check that produced outcome and
    // left checkText in the check field. drawtext and boxtext are the texts
    // the check compared (GBK).
    QString CheckTooltip(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext,
                         const QString &checkText);

private:
    struct TRun {
        TPrevDigits digits{};
        TKillPairs kill;
        TBankerDigits banker;
    };
    QString Verdict(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext) const;

    std::optional<TRun> run_;
    // The check field's text the tooltip was written for; once the field
    // shows anything else, the tooltip no longer speaks about it.
    QString verdictText_;
    QString verdictTip_;
};

// The candidate a four-byte check text names: three digits with one
// non-digit before or after them ("051 ", " 051"); -1 for anything else.
int CheckedCandidate(std::string_view drawtext);

} // namespace vostrel

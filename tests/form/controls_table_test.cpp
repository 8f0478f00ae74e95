// Every window's table as the one factory of each toolkit reads it: the
// default button the flag marks is the one the window's Enter presses, the
// names are the window's own, and no flag stands on a kind it means nothing to.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "form/backtest/backtestwindow.h"
#include "form/conditions/conditionswindow.h"
#include "form/draws/drawswindow.h"
#include "form/ledger/ledgerwindow.h"
#include "form/main/layout.h"
#include "form/record/recorddialog.h"
#include "form/trend/trendwindow.h"

namespace vostrel {
namespace {

using form::TControlEntry;
using form::TControlKind;

// One row per window: its name for the failure trace, how many controls its table holds, a reader
// of the entry at a plain index, and the id expected to carry kDefault, or nullopt where no entry
// may carry it.
struct TWindowTable {
    const char *window;
    std::size_t count;
    const TControlEntry &(*entry)(std::size_t);
    std::optional<int> defaultButton;
};

// Adapts each window's entry function, which takes that window's own enum, to one signature over a
// plain index so every window fits one array; the cast takes index i as id i, which the test then
// checks entry by entry.
template <class TId, const TControlEntry &(*entryOf)(TId)> const TControlEntry &At(std::size_t i)
{
    return entryOf(static_cast<TId>(i));
}

// The record dialog's expected default is its btnok id itself; conditions and trend expect no
// entry flagged default.
const TWindowTable kWindows[] = {
    {"main", form::kControlCount, At<form::TControl, form::Entry>, static_cast<int>(form::kDefaultButton)},
    {"conditions", form::kCdControlCount, At<form::TCdControl, form::CdEntry>, std::nullopt},
    {"backtest", form::kBtControlCount, At<form::TBtControl, form::BtEntry>,
     static_cast<int>(form::kBtDefaultButton)},
    {"ledger", form::kLgControlCount, At<form::TLgControl, form::LgEntry>,
     static_cast<int>(form::kLgDefaultButton)},
    {"record", form::kRcControlCount, At<form::TRcControl, form::RcEntry>,
     static_cast<int>(form::TRcControl::btnok)},
    {"draws", form::kDwControlCount, At<form::TDwControl, form::DwEntry>,
     static_cast<int>(form::kDwDefaultButton)},
    {"trend", form::kTrControlCount, At<form::TTrControl, form::TrEntry>, std::nullopt},
};

// The kinds each flag means something to.
bool Fits(unsigned flag, TControlKind kind)
{
    // Kinds are checked per single bit, so each case is one flag alone, never a combination.
    switch (flag) {
    case form::kWraps:
    case form::kAtTop:
    case form::kScrolls:
    case form::kElided:
        return kind == TControlKind::Label;
    case form::kDefault:
        return kind == TControlKind::Button;
    case form::kStretch:
        return kind == TControlKind::Table;
    case form::kEmptiedByClick:
        return kind == TControlKind::Field;
    // Any bit not named above, kHidden among them, is allowed on every kind.
    default: // kHidden: any
        return true;
    }
}

TEST(ControlTables, EachNamesItsControlsOnceAndMarksOnlyItsDefaultButton)
{
    for (const TWindowTable &window : kWindows) {
        SCOPED_TRACE(window.window);
        std::set<std::string> names;
        std::optional<int> marked;
        for (std::size_t i = 0; i < window.count; ++i) {
            const TControlEntry &entry = window.entry(i);
            // Ids must run 0, 1, 2… in table order, or the index-to-id cast above reads the wrong
            // entry.
            EXPECT_EQ(static_cast<int>(entry.id), static_cast<int>(i)) << entry.name;
            EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
            // Walks single bits from 1 up to the entry's highest set bit; the flag != 0 test ends
            // the loop once the shift carries the bit past the top of unsigned.
            for (unsigned flag = 1; flag != 0 && flag <= entry.flags; flag <<= 1) {
                if (entry.Has(flag)) {
                    EXPECT_TRUE(Fits(flag, entry.kind)) << entry.name << " flag " << flag;
                }
            }
            if (entry.Has(form::kDefault)) {
                // A second flagged entry fails here and still replaces marked, so the comparison
                // after the loop reports it as well.
                EXPECT_FALSE(marked) << entry.name << " is a second default button";
                marked = static_cast<int>(entry.id);
            }
        }
        // Optionals compare both ways: an expected nullopt fails if any entry is flagged, and an
        // expected id fails if none is.
        EXPECT_EQ(marked, window.defaultButton);
    }
}

} // namespace
} // namespace vostrel

// The conditions window, written once for every front end: a field for each
// condition's LIST, the form boxes, the tolerance and group play, with a live
// line of what they keep. A small window beside the main one that never
// blocks it; what it sets is what the main window's Filter and the back-test
// use, and it is kept between sessions (TPlaySettings).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "form/kit/controls.h"
#include "form/kit/controlview.h"
#include "form/kit/formkit.h"
#include "form/session/playchoice.h"
#include "form/session/session.h"

namespace vostrel::form {

enum class TCdControl {
    lblsum,
    edtsum,
    lblspan,
    edtspan,
    lblodd,
    edtodd,
    lblbig,
    edtbig,
    lblprime,
    edtprime,
    lblhundreds,
    edthundreds,
    lbltens,
    edttens,
    lblones,
    edtones,
    lblform,
    chktriple,
    chkpair,
    chkdistinct,
    lbltolerance,
    spntolerance,
    chkgroup,
    lblkept,
    lblhonest,
    lblstatus,
    btnclear,
    btnclose,
};
inline constexpr std::size_t kCdControlCount = static_cast<std::size_t>(TCdControl::btnclose) + 1;

const TControlEntry &CdEntry(TCdControl control);

// The LIST field of a condition, and its label; the form boxes are kCondForm's.
TCdControl ListField(TCondition condition);

inline constexpr std::array<TCdControl, 15> kCdTabOrder = {
    TCdControl::edtsum,    TCdControl::edtspan,     TCdControl::edtodd,      TCdControl::edtbig,
    TCdControl::edtprime,  TCdControl::edthundreds, TCdControl::edttens,     TCdControl::edtones,
    TCdControl::chktriple, TCdControl::chkpair,     TCdControl::chkdistinct, TCdControl::spntolerance,
    TCdControl::chkgroup,  TCdControl::btnclear,    TCdControl::btnclose,
};

inline constexpr const char *kCdTitle = "条件 - Vostrel";
// The window's client size at 96 DPI; it does not resize.
// Its one size: at 144 DPI with its caption it fits the 728 pixels a
// 1366x768 screen leaves above its task bar.
inline constexpr int kCdWidth = 380, kCdHeight = 452;
// Where every control stands at this DPI.
std::array<TRect, kCdControlCount> ConditionsLayout(int dpi);

// What the window needs beyond its controls, which it reaches through a
// TControlView keyed by TCdControl.
class TConditionsView : public TErrorView {
public:
    virtual void CloseWindow() = 0;
};

class Tfrmconditions : public TGuardedForm<Tfrmconditions> {
public:
    Tfrmconditions(TConditionsView &view, TControlView &controls, TSession &session)
        : TGuardedForm(view), view_(view), controls_(controls), settings_(session.Play())
    {
    }

    // The events of the form's own writes are ignored: a window half filled
    // would read as the choice and be written over the file.
    void ControlEvent(TCdControl control);

    // Fills the window from the settings; showing them writes nothing.
    void FormCreate();
    // Any field, box or the tolerance changed: the live line, and the choice
    // taken when every field reads. A file that cannot be saved is said in
    // the status line, never in a box that would take the next keystroke.
    void Changed();
    void btnclearClick();
    void btncloseClick(); // also Esc and the close box

private:
    void Fill(const TPlayChoice &choice);
    void ShowStatus(const std::string &ansiText);

    TConditionsView &view_;
    TControls<TCdControl> controls_;
    TPlaySettings &settings_;
    bool filling_ = false; // the form's own writes fire change events
    // The file's "form=" keeps nothing, which no ticked box can show: kept
    // while no box is ticked, until the player ticks one.
    bool formsNone_ = false;
};

// What a LIST field shows for a condition that keeps nothing ("sum=" in the
// file), and reads back as one. GBK.
std::string NoneListText();

// The live line: what the conditions alone keep, as numbers or in group play
// as groups, and what the tolerance does to them (GBK).
std::string KeptLine(const TPlayChoice &choice);

// The sentence under the live line: what the conditions can and cannot do.
std::string HonestSentence(); // GBK

} // namespace vostrel::form

// The trend window (走势与遗漏…), written once for every front end: the
// program's draws as the trend chart, the miss tables and the sums' chart,
// with the words that say what such figures can and cannot tell. It reads
// the draws file on a thread when opened and each time it is opened again.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "drawsfile.h"
#include "form/kit/controls.h"
#include "form/kit/controlview.h"
#include "form/kit/formjob.h"
#include "form/kit/formkit.h"
#include "form/session/session.h"
#include "misstable.h"
#include "sumchart.h"
#include "trendtable.h"

namespace vostrel::form {

enum class TTrControl {
    lblspan,
    rad30,
    rad50,
    rad100,
    radall,
    grdtrend,
    lblmiss,
    raddigits,
    radsums,
    radspans,
    radforms,
    grdmiss,
    chtsums,
    lblhonest,
    lblstatus,
};
inline constexpr std::size_t kTrControlCount = static_cast<std::size_t>(TTrControl::lblstatus) + 1;

class Tfrmtrend;

const TControlEntry &TrEntry(TTrControl control);

// The radios of the span, in the order of TTrendSpan; those of the miss
// table, in the order of TMissKind.
inline constexpr std::array<TTrControl, kTrendSpanCount> kSpanRadios = {
    TTrControl::rad30, TTrControl::rad50, TTrControl::rad100, TTrControl::radall};
inline constexpr std::array<TTrControl, 4> kMissRadios = {TTrControl::raddigits, TTrControl::radsums,
                                                          TTrControl::radspans, TTrControl::radforms};

// Tab reaches each group by its checked radio, as dialogs do; the arrows
// move within it.
inline constexpr std::array<TTrControl, 4> kTrTabOrder = {TTrControl::rad30, TTrControl::grdtrend,
                                                          TTrControl::raddigits, TTrControl::grdmiss};

inline constexpr const char *kTrTitle = "走势与遗漏 - Vostrel";
inline constexpr int kTrWidth = 1000, kTrHeight = 680;
// Small enough that with its frame it fits a 1366×768 screen at 144 DPI
// (912×480 a side at 96) and a 1280×720 one at 150%.
inline constexpr int kTrMinWidth = 640, kTrMinHeight = 440;
// The controls' places in a client area of this size.
std::array<TRect, kTrControlCount> TrendLayout(int clientWidth, int clientHeight, int dpi);

class TTrendView : public TErrorView {
public:
    // job.Run() on a thread; JobFinished back on the window's thread.
    virtual void StartJob(TFormJob &job) = 0;
};

// Reads the draws file into a history, and works the trend out of it, on
// the job's thread.
class TTrendRead final : public TFormJob {
public:
    explicit TTrendRead(TDrawsPlace place) : place_(std::move(place)) {}
    void Run() override;
    void Cancel() override { giveUp_ = true; }

    const TDrawsPlace &Place() const { return place_; }
    const TDrawsFileError &Error() const { return error_; }
    THistory &History() { return history_; }
    const TTrend &Trend() const { return trend_; }

private:
    TDrawsPlace place_;
    std::atomic<bool> giveUp_{false};
    TDrawsFileError error_;
    THistory history_;
    TTrend trend_;
};

class Tfrmtrend : public TGuardedForm<Tfrmtrend> {
public:
    // Shows the session's draws file, and reads it again when it changes.
    Tfrmtrend(TTrendView &view, TControlView &controls, TSession &session);
    ~Tfrmtrend();
    Tfrmtrend(const Tfrmtrend &) = delete;
    Tfrmtrend &operator=(const Tfrmtrend &) = delete;

    void ControlEvent(TTrControl control);

    void FormCreate(); // the default choices, then the draws read
    // Reads the draws again: the window opened anew. When the draws file
    // changes while the window is open, the same reading follows it.
    void Reread();
    void SpanChanged();
    void MissKindChanged();
    void grdmissHeaderClick(int column);
    void JobFinished();
    // The window goes: a reading under way is given up.
    void Cancel();
    bool Reading() const { return job_ != nullptr; }

    const THistory &History() const { return history_; }
    const TTrend &Trend() const { return trend_; }
    // The trend of the draws the span shows, which the miss table shows.
    const TTrend &SpanTrend() const { return spanTrend_; }
    const TTrendTable &TrendTable() const { return trendTable_; }
    const TMissTable &MissTable() const { return missTable_; }
    const TSumChart &SumChart() const { return sumChart_; }

private:
    void ShowMissKind(TMissKind kind);
    // The miss table over the span's draws, in the player's order.
    void ShowSpanMisses();
    void ShowStatus();

    TTrendView &view_;
    TControls<TTrControl> controls_;
    TSession &session_;
    std::unique_ptr<TTrendRead> job_;
    bool rereadAfter_ = false; // asked again while a reading ran
    std::string error_;        // GBK: why the draws could not be read
    THistory history_;
    TTrend trend_;
    TTrend spanTrend_;
    TTrendTable trendTable_;
    TMissTable missTable_;
    TSumChart sumChart_;
};

// What the window says with no draws (GBK): how to add them.
std::string NoDrawsText();

} // namespace vostrel::form

/*
 * Drives the trend window. Reread starts a TTrendRead job, which loads the draws file and works
 * out the trend on the view's thread. JobFinished takes the result back on the window's thread and
 * hands it to the trend table, the miss table and the sums' chart. Only one job runs at a time: a
 * reread asked for meanwhile sets rereadAfter_, and that result is dropped for a fresh reading.
 * Span radios change the trend table and the miss table's draws. Miss radios rebuild the miss
 * table of another kind.
 */
#include "trendwindow.h"

#include <new>

#include "ansicodec.h"
#include "form/session/drawsjob.h"
#include "texts.h"
#include "trendtext.h"

namespace vostrel::form {

void TTrendRead::Run()
{
    TLedgerWait wait;
    // Cancel sets giveUp_ from the window's thread, and the load's wait watches it through this
    // pointer.
    wait.giveUp = &giveUp_;
    try {
        TDrawsHistoryLoad load = LoadDrawsHistory(place_, wait);
        error_ = std::move(load.error);
        history_ = std::move(load.history);
        // The trend is worked out here, so the window's thread only takes finished figures.
        trend_ = ComputeTrend(history_);
    } catch (const std::bad_alloc &) {
        // As a damaged file: nothing is shown, and the window says why.
        history_ = {};
        trend_ = {};
        // Running out of memory leaves an empty history and trend, with the error of a file too
        // large.
        error_.kind = TDrawsFileError::Kind::TooLarge;
    }
}

std::string NoDrawsText()
{
    return Utf8ToAnsi("还没有开奖数据：用 vostrel-cli draws import 文件 导入开奖历史，"
                      "或在开奖数据窗口里添加，再打开这个窗口");
}

Tfrmtrend::Tfrmtrend(TTrendView &view, TControlView &controls, TSession &session)
    : TGuardedForm(view), view_(view), controls_(controls), session_(session)
{
    session_.Listen(this, [this](TSessionChange change) {
        if (change == TSessionChange::Draws)
            Guarded(&Tfrmtrend::Reread);
    });
}

Tfrmtrend::~Tfrmtrend()
{
    // Changes stop arriving before the job is given up.
    session_.Unlisten(this);
    Cancel();
}

void Tfrmtrend::Cancel()
{
    // A reading asked for meanwhile does not follow a cancelled one.
    rereadAfter_ = false;
    if (job_)
        job_->Cancel();
}

void Tfrmtrend::ControlEvent(TTrControl control)
{
    // A radio's event comes for the one turned off too: only the choice
    // made counts.
    if (TrEntry(control).kind == TControlKind::Radio && !controls_.Checked(control))
        return;
    if (const auto handler = TrEntry(control).handler)
        handler(this);
}

void Tfrmtrend::FormCreate()
{
    // kSpanRadios follows TTrendSpan's order, so the default span indexes its radio.
    controls_.SetChecked(kSpanRadios[static_cast<std::size_t>(kDefaultTrendSpan)], true);
    controls_.SetChecked(TTrControl::raddigits, true);
    controls_.SetText(TTrControl::lblhonest, TrendHonestLine(trend_));
    controls_.SetHint(TTrControl::lblhonest, TrendHonestTip(trend_));
    Reread();
}

void Tfrmtrend::Reread()
{
    if (job_) {
        // A request during a reading waits for it: JobFinished starts the reading again.
        rereadAfter_ = true;
        return;
    }
    rereadAfter_ = false;
    controls_.SetText(
        TTrControl::lblstatus,
        FormatMessage(Utf8ToAnsi("正在读取 %s…"), Utf8ToAnsi(FileNameOf(session_.DrawsPlace().path))));
    job_ = std::make_unique<TTrendRead>(session_.DrawsPlace());
    view_.StartJob(*job_);
}

void Tfrmtrend::JobFinished()
{
    // Moving the job out leaves job_ empty, so the Reread below may start another. The old job is
    // destroyed on return.
    const std::unique_ptr<TTrendRead> job = std::move(job_);
    if (!job)
        return;
    if (rereadAfter_) {
        // What was read may be old already.
        Reread();
        return;
    }
    error_ = DrawsErrorText(job->Place(), job->Error());
    // The tables read the history until they are set anew: it is replaced
    // only between their Set calls.
    trendTable_.Set(nullptr);
    history_ = std::move(job->History());
    trend_ = job->Trend();
    trendTable_.Set(&history_, trendTable_.Span());
    sumChart_.Set(trend_);
    controls_.SetText(TTrControl::lblhonest, TrendHonestLine(trend_));
    controls_.SetHint(TTrControl::lblhonest, TrendHonestTip(trend_));
    ShowStatus();
    controls_.Refresh(TTrControl::grdtrend);
    ShowSpanMisses();
    controls_.Refresh(TTrControl::chtsums);
}

void Tfrmtrend::ShowSpanMisses()
{
    const int draws = TrendSpanDraws(trendTable_.Span());
    // A span of all draws, or one at least as long as the history, reuses the whole trend. For
    // example, Last30 over 20 draws uses trend_.
    spanTrend_ = draws == 0 || draws >= trend_.draws ? trend_ : ComputeTrend(history_, draws);
    // The player's order stays when the draws are read again.
    const int sortColumn = missTable_.SortColumn();
    const bool ascending = missTable_.Ascending();
    missTable_.Set(spanTrend_);
    // A SortColumn below 0 means no order was chosen, so none is applied.
    if (sortColumn >= 0)
        missTable_.Sort(sortColumn, ascending);
    controls_.Refresh(TTrControl::grdmiss);
}

void Tfrmtrend::SpanChanged()
{
    for (std::size_t i = 0; i < kSpanRadios.size(); ++i)
        if (controls_.Checked(kSpanRadios[i]) && trendTable_.Span() != static_cast<TTrendSpan>(i)) {
            trendTable_.SetSpan(static_cast<TTrendSpan>(i));
            ShowStatus();
            controls_.Refresh(TTrControl::grdtrend);
            ShowSpanMisses();
        }
}

void Tfrmtrend::MissKindChanged()
{
    for (std::size_t i = 0; i < kMissRadios.size(); ++i)
        if (controls_.Checked(kMissRadios[i]) && missTable_.Kind() != static_cast<TMissKind>(i))
            ShowMissKind(static_cast<TMissKind>(i));
}

void Tfrmtrend::ShowMissKind(TMissKind kind)
{
    // A fresh table of this kind drops any sort order chosen before.
    missTable_ = TMissTable(kind);
    missTable_.Set(spanTrend_);
    controls_.Refresh(TTrControl::grdmiss);
}

void Tfrmtrend::grdmissHeaderClick(int column)
{
    if (column < 0 || column >= missTable_.Columns())
        return;
    missTable_.HeaderClicked(column);
    controls_.Refresh(TTrControl::grdmiss);
}

void Tfrmtrend::ShowStatus()
{
    // A read error takes the status line before the no-draws text, and both before the draw
    // counts.
    if (!error_.empty()) {
        controls_.SetText(TTrControl::lblstatus, error_);
        return;
    }
    if (trend_.draws == 0) {
        controls_.SetText(TTrControl::lblstatus, NoDrawsText());
        return;
    }
    // The sum test's figures are the honest line's tooltip: plain words here.
    controls_.SetText(TTrControl::lblstatus, trendTable_.StatusText());
}

} // namespace vostrel::form

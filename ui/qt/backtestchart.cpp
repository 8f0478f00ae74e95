/*
 * Draws a back-test as a chart. SetReport copies each period's kept count, hit flag and running
 * net, together with its issue label, and fixes both vertical scales once. paintEvent splits the
 * plot into columns, asks Bucket for each column's aggregate, and draws the kept bars, the
 * hit/miss strip, hit dots and the net path, then the axis labels, issue range and legend.
 * PeriodAt maps a pixel back to a period for the tooltip in event. Drawing reads only the copied
 * members, so until SetReport has run only the centred prompt appears.
 */
#include "backtestchart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "backtest.h"

namespace vostrel {

namespace {

const QColor kBar(70, 130, 180);
const QColor kBand(70, 130, 180, 80);
const QColor kHit(214, 39, 40);
const QColor kMiss(205, 205, 205);
const QColor kNet(230, 115, 0);
const QColor kGrid(225, 225, 225);

// Room for the axis labels left (kept) and right (yuan), the legend above and
// the hit/miss strip and issue numbers below.
constexpr int kLeft = 46, kRight = 72, kTop = 24, kBottom = 44;
constexpr int kStrip = 10; // height of the hit/miss strip under the plot

// llround rounds halves away from zero, so 12.5 yuan shows as 13 and -12.5 as -13.
QString Yuan(double amount)
{
    return QString::number(std::llround(amount));
}

} // namespace

TBacktestChart::TBacktestChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chart"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TBacktestChart::SetReport(const THistory &history, const TBacktestReport &report)
{
    points_.clear();
    issues_.clear();
    points_.reserve(report.rows.size());
    issues_.reserve(report.rows.size());
    double net = 0;
    int keptMax = 0;
    double low = 0, high = 0;
    for (const TPeriod &row : report.rows) {
        // net accumulates prize minus cost, so each point holds the total after its own period.
        net += row.prize - row.cost;
        points_.push_back({row.kept, row.hit, net});
        issues_.push_back(
            QString::fromStdString(THistory::Issue(history.draws[static_cast<std::size_t>(row.draw)])));
        keptMax = std::max(keptMax, row.kept);
        low = std::min(low, net);
        high = std::max(high, net);
    }
    // The kept scale is rounded up to whole hundreds, never below 100: a largest count of 237
    // gives (336)/100*100 = 300, and 0 gives 100.
    keptScale_ = std::max(100, (keptMax + 99) / 100 * 100);
    // Because low and high start at 0, the net range always includes zero. For a net between -40
    // and 160 the range is 200, so pad is 10.
    const double pad = std::max(1.0, (high - low) * 0.05);
    netEnd_ = net;
    netMin_ = low;
    netMax_ = high;
    // A side is padded only where the net passes zero. In the example the scale becomes -50 to
    // 170, while a net that never goes negative keeps 0 as its lower edge.
    netLow_ = low < 0 ? low - pad : 0;
    netHigh_ = high > 0 ? high + pad : 0;
    // When the net stays at 0 throughout, both edges are 0, and this widens the scale to 0..1 so
    // netY never divides by zero.
    if (netHigh_ - netLow_ < 1)
        netHigh_ = netLow_ + 1;
    update();
}

QRect TBacktestChart::PlotArea() const
{
    // Each side is at least one pixel, so a tiny widget still gives nonzero divisors for the
    // scales and PeriodAt.
    return QRect(kLeft, kTop, std::max(1, width() - kLeft - kRight), std::max(1, height() - kTop - kBottom));
}

TBacktestChart::TBucket TBacktestChart::Bucket(int column, int columns) const
{
    const auto n = static_cast<long long>(points_.size());
    TBucket b;
    // Integer division shares the periods out evenly: 10 periods in 4 columns give [0,2), [2,5),
    // [5,7) and [7,10). long long keeps n * column from overflowing int.
    b.first = static_cast<int>(n * column / columns);
    // This keeps every bucket at least one period long, so keptMean and the strip's share never
    // divide by zero.
    b.last = std::max(b.first + 1, static_cast<int>(n * (column + 1) / columns));
    const TPoint &start = points_[static_cast<std::size_t>(b.first)];
    b.keptMin = b.keptMax = start.kept;
    b.netMin = b.netMax = start.net;
    long long keptSum = 0;
    for (int i = b.first; i < b.last; ++i) {
        const TPoint &p = points_[static_cast<std::size_t>(i)];
        b.keptMin = std::min(b.keptMin, p.kept);
        b.keptMax = std::max(b.keptMax, p.kept);
        keptSum += p.kept;
        b.hits += p.hit ? 1 : 0;
        b.netMin = std::min(b.netMin, p.net);
        b.netMax = std::max(b.netMax, p.net);
        // The periods are visited in order, so netEnd ends up as the net after the bucket's last
        // period.
        b.netEnd = p.net;
    }
    b.keptMean = static_cast<double>(keptSum) / (b.last - b.first);
    return b;
}

int TBacktestChart::PeriodAt(int x) const
{
    const QRect plot = PlotArea();
    if (points_.empty() || x < plot.left() || x > plot.right())
        return -1;
    const auto n = static_cast<long long>(points_.size());
    // This is the inverse of the bucket split. With the plot starting at 46, a width of 400 and
    // 1000 periods, x = 246 gives 200*1000/400 = 500. The min keeps the right edge on the last
    // period.
    return static_cast<int>(std::min(n - 1, (x - plot.left()) * n / plot.width()));
}

void TBacktestChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The widget is marked opaque, so every paint must fill its whole rectangle itself.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    if (points_.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("选择开奖历史文件后，这里画出每一期的回测"));
        return;
    }
    const QRect plot = PlotArea();
    const QFontMetrics metrics = painter.fontMetrics();
    // A kept count of 0 sits on the plot's bottom edge and keptScale_ a full plot height above it.
    const auto keptY = [&](double kept) { return plot.bottom() - kept * plot.height() / keptScale_; };
    const auto netY = [&](double net) {
        // netLow_ maps to the bottom edge and netHigh_ to the top.
        return plot.bottom() - (net - netLow_) * plot.height() / (netHigh_ - netLow_);
    };

    // Grid and axes: kept counts on the left, yuan on the right.
    for (int step = 0; step <= 4; ++step) {
        // Five grid lines at quarters of the scale: a scale of 300 gives 0, 75, 150, 225 and 300.
        const int kept = keptScale_ * step / 4;
        const int y = static_cast<int>(std::lround(keptY(kept)));
        painter.setPen(kGrid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(kBar);
        painter.drawText(QRect(0, y - 8, kLeft - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(kept));
    }
    painter.setPen(kNet);
    // Labels at real values of the line (where it ends, zero, its extremes),
    // never at the padded edges of the scale, which a reader would take for
    // figures; one that would overlap a label already drawn is left out.
    const int zeroY = static_cast<int>(std::lround(netY(0)));
    std::vector<int> labelled;
    // The order sets the priority: the end value always gets a label, then zero, then the minimum
    // and maximum, each skipped if it falls within one text line of a label already drawn.
    for (double net : {netEnd_, 0.0, netMin_, netMax_}) {
        const int y = static_cast<int>(std::lround(netY(net)));
        if (std::any_of(labelled.begin(), labelled.end(),
                        [&](int other) { return std::abs(y - other) < metrics.height(); }))
            continue;
        labelled.push_back(y);
        painter.drawText(QRect(plot.right() + 4, y - 8, kRight - 4, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         Yuan(net) + QStringLiteral(" 元"));
    }

    // One slot a period, or one a pixel column when the periods outnumber them.
    const int columns =
        static_cast<int>(std::min<std::size_t>(points_.size(), static_cast<std::size_t>(plot.width())));
    // columns is the smaller of the period count and the plot width. 10,000 periods on 600 pixels
    // give 600 one-pixel slots, while 50 periods give 50 slots of 12 pixels.
    const double slotWidth = static_cast<double>(plot.width()) / columns;
    const int stripTop = plot.bottom() + 3;
    QPainterPath netPath;
    for (int s = 0; s < columns; ++s) {
        const TBucket b = Bucket(s, columns);
        const double x0 = plot.left() + s * slotWidth;
        // Slots wider than 3 pixels lose one pixel to leave a gap between bars.
        const double w = std::max(1.0, slotWidth > 3 ? slotWidth - 1 : slotWidth);
        // The pale band appears only when the kept count varies within the bucket.
        if (b.keptMax > b.keptMin)
            painter.fillRect(QRectF(x0, keptY(b.keptMax), w, keptY(b.keptMin) - keptY(b.keptMax)), kBand);
        // The solid bar rises from the bottom to the bucket's mean kept count.
        painter.fillRect(QRectF(x0, keptY(b.keptMean), w, plot.bottom() + 1 - keptY(b.keptMean)), kBar);
        // The strip splits into hits and misses by their share, so a column
        // of many periods still shows both, at least a pixel each.
        const int count = b.last - b.first;
        // The hit share is rounded: with 7 periods and 1 hit, (10+3)/7 gives 1 pixel. With 30
        // periods and 1 hit it rounds to 0, and the clamp below raises it to 1 so the hit stays
        // visible.
        int hitPixels = (kStrip * b.hits + count / 2) / count;
        if (b.hits > 0)
            hitPixels = std::max(hitPixels, 1);
        if (b.hits < count)
            hitPixels = std::min(hitPixels, kStrip - 1);
        painter.fillRect(QRectF(x0, stripTop, w, hitPixels), kHit);
        painter.fillRect(QRectF(x0, stripTop + hitPixels, w, kStrip - hitPixels), kMiss);
        const double centre = x0 + slotWidth / 2;
        // Dots are drawn only where a slot is at least 4 pixels wide, with a radius of at most 4.
        if (b.hits > 0 && slotWidth >= 4) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kHit);
            const double r = std::min(4.0, slotWidth / 2);
            painter.drawEllipse(QPointF(centre, keptY(b.keptMean) - r - 1), r, r);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        // The path starts at the first period's net so the line begins at its true value.
        if (s == 0)
            netPath.moveTo(centre, netY(points_.front().net));
        // A bucket of several periods draws a vertical stroke through its net range before moving
        // on to its end value.
        if (b.last - b.first > 1) {
            netPath.lineTo(centre, netY(b.netMin));
            netPath.lineTo(centre, netY(b.netMax));
        }
        netPath.lineTo(centre, netY(b.netEnd));
    }
    painter.setPen(QPen(kNet, 1, Qt::DashLine));
    // The dashed zero line is drawn after the bars so it stays visible over them.
    painter.drawLine(plot.left(), zeroY, plot.right(), zeroY);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kNet, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(netPath);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The issues at both ends and how many periods lie between.
    painter.setPen(palette().color(QPalette::Text));
    const QRect labels(plot.left(), stripTop + kStrip + 2, plot.width(), metrics.height());
    // The first and last issues go at the two ends and the period count in the middle.
    painter.drawText(labels, Qt::AlignLeft, issues_.front());
    painter.drawText(labels, Qt::AlignRight, issues_.back());
    // When compressed, the middle label adds the average periods per column: 10,000 over 600
    // columns shows 16.7.
    painter.drawText(labels, Qt::AlignHCenter,
                     columns < static_cast<int>(points_.size())
                         ? QStringLiteral("%1 期（每列约 %2 期）")
                               .arg(points_.size())
                               .arg(static_cast<double>(points_.size()) / columns, 0, 'f', 1)
                         : QStringLiteral("%1 期").arg(points_.size()));

    // The legend says what each mark means.
    struct TKey {
        QColor colour;
        QString text;
    };
    const TKey keys[] = {{kBar, QStringLiteral("每期注数")},
                         {kHit, QStringLiteral("中")},
                         {kMiss, QStringLiteral("未中")},
                         {kNet, QStringLiteral("累计盈亏（元）")}};
    // Legend entries run left to right, each moved on by its text's measured width plus a gap.
    int x = plot.left();
    for (const TKey &key : keys) {
        painter.fillRect(QRect(x, 8, 10, 10), key.colour);
        painter.setPen(palette().color(QPalette::Text));
        const QRect text(x + 14, 4, metrics.horizontalAdvance(key.text) + 2, 18);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, key.text);
        x = text.right() + 14;
    }
}

bool TBacktestChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int period = PeriodAt(help->pos().x());
        if (period < 0) {
            QToolTip::hideText();
            // Outside the plot, any shown tip is hidden and the event is still reported handled.
            event->ignore();
            return true;
        }
        const TPoint &p = points_[static_cast<std::size_t>(period)];
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("%1 期：%2 注，%3\n累计盈亏 %4 元")
                               .arg(issues_[static_cast<std::size_t>(period)])
                               .arg(p.kept)
                               .arg(p.hit ? QStringLiteral("中") : QStringLiteral("未中"), Yuan(p.net)),
                           this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace vostrel

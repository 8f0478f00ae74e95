/*
 * Turns a back-test report into paintable primitives. Set copies each period's kept count, hit and
 * running net with its issue name, and fixes the two vertical scales. Layout asks Frame for the
 * margins, then emits the grid, the bars or buckets, the hit strip, the net line, the labels and
 * the legend. PeriodAt uses the same Frame, so a mouse position maps onto the column drawn under
 * it. Until Set is called, Layout draws only the empty chart's message and PeriodAt returns -1.
 */
#include "chartlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ansicodec.h"
#include "figures.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// Used for the strip's height, for the bottom margin in Frame and as the limit on hitPixels, so
// all three stay in step.
constexpr int kStrip = 10;   // height of the hit/miss strip under the plot
constexpr int kKeySize = 10; // a legend's colour square

// What one slot of the plot shows: the periods [first, last).
struct TBucket {
    // first and last are indexes into points_; the other fields summarise the periods between them
    // and are filled in by Layout's loop.
    int first = 0, last = 0;
    int keptMin = 0, keptMax = 0;
    double keptMean = 0;
    int hits = 0;
    double netMin = 0, netMax = 0, netEnd = 0;
};

// Labels are measured by TextWidth, which counts GBK bytes, so every UTF-8 literal passes through
// here before it is measured or drawn.
std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// Frame and Layout both build labels with this function, so the right margin Frame measures
// matches the text Layout draws.
std::string NetLabel(double net)
{
    return ShortYuan(net) + Ansi(" 元");
}

std::string OneDecimal(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

} // namespace

// A byte from 0x81 to 0xFE with a byte after it counts as one wide character and uses up both
// bytes; any other byte counts as narrow. With the default metrics, "12 " followed by one two-byte
// character is 3*7+13 = 34.
int TextWidth(std::string_view ansiText, const TTextMetrics &metrics)
{
    int width = 0;
    for (std::size_t i = 0; i < ansiText.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ansiText[i]);
        // A GBK lead byte and its trail make one wide character.
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < ansiText.size()) {
            width += metrics.wide;
            ++i;
        } else {
            width += metrics.narrow;
        }
    }
    return width;
}

// low and high start at 0, so the net scale always includes zero. Each row's draw must be a valid
// index into history.draws.
void TChartData::Set(const THistory &history, const TBacktestReport &report)
{
    Clear();
    points_.reserve(report.rows.size());
    issues_.reserve(report.rows.size());
    double net = 0;
    int keptMax = 0;
    double low = 0, high = 0;
    for (const TPeriod &row : report.rows) {
        net += row.prize - row.cost;
        points_.push_back({row.kept, row.hit, net});
        issues_.push_back(THistory::Issue(history.draws[static_cast<std::size_t>(row.draw)]));
        keptMax = std::max(keptMax, row.kept);
        low = std::min(low, net);
        high = std::max(high, net);
    }
    // Rounds up to a multiple of 100, with 100 as the minimum: a kept maximum of 250 gives 300,
    // and 0 gives 100.
    keptScale_ = std::max(100, (keptMax + 99) / 100 * 100);
    // The padding is 5% of the range, but at least 1. Low -40 and high 160 give a pad of 10, so
    // the scale runs from -50 to 170; a side that stays at zero gets no padding.
    const double pad = std::max(1.0, (high - low) * 0.05);
    netEnd_ = net;
    netMin_ = low;
    netMax_ = high;
    netLow_ = low < 0 ? low - pad : 0;
    netHigh_ = high > 0 ? high + pad : 0;
    // If every net is zero, both ends are 0 and netY would divide by zero, so the scale is widened
    // to one yuan.
    if (netHigh_ - netLow_ < 1)
        netHigh_ = netLow_ + 1;
}

void TChartData::Clear()
{
    points_.clear();
    issues_.clear();
    keptScale_ = 100;
    netLow_ = 0;
    netHigh_ = 1;
    netMin_ = netMax_ = netEnd_ = 0;
}

// The bottom margin holds a 3 px gap, the strip, 2 px, one line of issue labels and 4 px, in that
// order, matching stripTop and labelsTop in Layout.
TChartData::TFrame TChartData::Frame(int width, int height, const TTextMetrics &metrics) const
{
    TFrame frame;
    // Room for the kept counts on the left and for the widest net label on
    // the right, measured rather than guessed: a net of hundreds of millions
    // must not be cut off at the window's edge.
    frame.left = TextWidth(std::to_string(keptScale_), metrics) + 10;
    // These are the same four values Layout labels, so the widest one sets the margin.
    int labels = 0;
    for (double net : {netEnd_, 0.0, netMin_, netMax_})
        labels = std::max(labels, TextWidth(NetLabel(net), metrics));
    frame.right = labels + 8;
    frame.top = std::max(metrics.height, kKeySize) + 10;
    const int bottom = 3 + kStrip + 2 + metrics.height + 4;
    frame.plotLeft = frame.left;
    frame.plotTop = frame.top;
    // Kept at least 1 so that the divisions in Layout and PeriodAt never divide by zero, even in a
    // tiny window.
    frame.plotWidth = std::max(1, width - frame.left - frame.right);
    frame.plotHeight = std::max(1, height - frame.top - bottom);
    return frame;
}

TChartLayout TChartData::Layout(int width, int height, const TTextMetrics &metrics) const
{
    TChartLayout out;
    out.boxes.push_back(
        {0, 0, static_cast<double>(width), static_cast<double>(height), TChartRole::Background});
    if (points_.empty()) {
        out.labels.push_back({0, 0, width, height, TAlign::Centre,
                              Ansi("选择开奖历史文件后，这里画出每一期的回测"), TChartRole::Text});
        return out;
    }
    const TFrame f = Frame(width, height, metrics);
    // plotBottom is the last pixel row of the plot; kept 0 and netLow_ map to it, and both scales
    // rise linearly by plotHeight across their range.
    const double plotBottom = f.plotTop + f.plotHeight - 1;
    const int plotRight = f.plotLeft + f.plotWidth - 1;
    const auto keptY = [&](double kept) { return plotBottom - kept * f.plotHeight / keptScale_; };
    const auto netY = [&](double net) {
        return plotBottom - (net - netLow_) * f.plotHeight / (netHigh_ - netLow_);
    };
    // Centres a label on y and clamps it so it stays within the chart's height.
    const auto labelTop = [&](double y) {
        return std::clamp(static_cast<int>(std::lround(y)) - metrics.height / 2, 0,
                          std::max(0, height - metrics.height));
    };

    // The grid under everything, and the kept counts it stands for.
    for (int step = 0; step <= 4; ++step) {
        // Five grid lines at quarters of the scale: with 300 they fall at 0, 75, 150, 225 and 300.
        const int kept = keptScale_ * step / 4;
        const double y = std::round(keptY(kept));
        out.boxes.push_back(
            {static_cast<double>(f.plotLeft), y, static_cast<double>(f.plotWidth), 1, TChartRole::Grid});
        out.labels.push_back({0, labelTop(y), f.left - 4, metrics.height, TAlign::Right, std::to_string(kept),
                              TChartRole::Bar});
    }

    // Labels at real values of the line (where it ends, zero, its extremes),
    // never at the padded edges of the scale, which a reader would take for
    // figures; one that would overlap a label already placed is left out.
    std::vector<int> labelled;
    for (double net : {netEnd_, 0.0, netMin_, netMax_}) {
        // The order of the list sets the priority: the end value is always shown, then zero, the
        // minimum and the maximum if each is at least a line height clear of those already placed.
        const int y = static_cast<int>(std::lround(netY(net)));
        if (std::any_of(labelled.begin(), labelled.end(),
                        [&](int other) { return std::abs(y - other) < metrics.height; }))
            continue;
        labelled.push_back(y);
        out.labels.push_back({plotRight + 5, labelTop(y), f.right - 5, metrics.height, TAlign::Left,
                              NetLabel(net), TChartRole::Net});
    }

    // One slot a period, or one a pixel column when the periods outnumber them.
    const int columns =
        static_cast<int>(std::min<std::size_t>(points_.size(), static_cast<std::size_t>(f.plotWidth)));
    // With 1000 periods in 400 px, columns is 400 and slotWidth is 1.0, so each bucket holds 2 or
    // 3 periods; with 10 periods, each slot is 40 px wide.
    const double slotWidth = static_cast<double>(f.plotWidth) / columns;
    const double stripTop = plotBottom + 3;
    TChartPath net{{}, TChartRole::Net, 1.6, false, true};
    const auto n = static_cast<long long>(points_.size());
    for (int s = 0; s < columns; ++s) {
        TBucket b;
        b.first = static_cast<int>(n * s / columns);
        // For n=1000 and columns=400, slot 1 covers [2, 5). The max keeps every bucket non-empty,
        // so count is never zero below.
        b.last = std::max(b.first + 1, static_cast<int>(n * (s + 1) / columns));
        b.keptMin = b.keptMax = points_[static_cast<std::size_t>(b.first)].kept;
        b.netMin = b.netMax = points_[static_cast<std::size_t>(b.first)].net;
        long long keptSum = 0;
        for (int i = b.first; i < b.last; ++i) {
            const TPoint &p = points_[static_cast<std::size_t>(i)];
            b.keptMin = std::min(b.keptMin, p.kept);
            b.keptMax = std::max(b.keptMax, p.kept);
            keptSum += p.kept;
            b.hits += p.hit ? 1 : 0;
            b.netMin = std::min(b.netMin, p.net);
            b.netMax = std::max(b.netMax, p.net);
            b.netEnd = p.net;
        }
        const int count = b.last - b.first;
        b.keptMean = static_cast<double>(keptSum) / count;

        const double x0 = f.plotLeft + s * slotWidth;
        // Slots wider than 3 px lose one pixel, leaving a gap between neighbouring bars.
        const double w = std::max(1.0, slotWidth > 3 ? slotWidth - 1 : slotWidth);
        if (b.keptMax > b.keptMin)
            out.boxes.push_back(
                {x0, keptY(b.keptMax), w, keptY(b.keptMin) - keptY(b.keptMax), TChartRole::Band});
        // The bar runs from the bucket's mean down to plotBottom inclusive, which is why 1 is
        // added.
        out.boxes.push_back({x0, keptY(b.keptMean), w, plotBottom + 1 - keptY(b.keptMean), TChartRole::Bar});
        // The strip splits into hits and misses by their share, so a column
        // of many periods still shows both, at least a pixel each.
        int hitPixels = (kStrip * b.hits + count / 2) / count;
        if (b.hits > 0)
            hitPixels = std::max(hitPixels, 1);
        if (b.hits < count)
            hitPixels = std::min(hitPixels, kStrip - 1);
        if (hitPixels > 0)
            out.boxes.push_back({x0, stripTop, w, static_cast<double>(hitPixels), TChartRole::Hit});
        if (hitPixels < kStrip)
            out.boxes.push_back(
                {x0, stripTop + hitPixels, w, static_cast<double>(kStrip - hitPixels), TChartRole::Miss});
        const double centre = x0 + slotWidth / 2;
        // Dots are drawn only where a slot is at least 4 px wide. They sit just above the bar's
        // top, with a radius of at most 4.
        if (b.hits > 0 && slotWidth >= 4) {
            const double r = std::min(4.0, slotWidth / 2);
            out.dots.push_back({centre, keptY(b.keptMean) - r - 1, r, TChartRole::Hit});
        }
        // The first slot starts the line at the first period's net. A bucket of several periods
        // adds a vertical stroke through its minimum and maximum before its end value, so the
        // extremes stay visible.
        if (s == 0)
            net.points.emplace_back(centre, netY(points_.front().net));
        if (count > 1) {
            net.points.emplace_back(centre, netY(b.netMin));
            net.points.emplace_back(centre, netY(b.netMax));
        }
        net.points.emplace_back(centre, netY(b.netEnd));
    }
    const double zeroY = std::round(netY(0));
    out.paths.push_back({{{f.plotLeft, zeroY}, {plotRight, zeroY}}, TChartRole::Net, 1, true, false});
    out.paths.push_back(std::move(net));

    // The issues at both ends and how many periods lie between; the middle
    // text gives way where the three would not fit side by side.
    const int labelsTop = static_cast<int>(stripTop) + kStrip + 2;
    const std::string &first = issues_.front();
    const std::string &last = issues_.back();
    const int firstWidth = TextWidth(first, metrics), lastWidth = TextWidth(last, metrics);
    out.labels.push_back(
        {f.plotLeft, labelsTop, firstWidth, metrics.height, TAlign::Left, first, TChartRole::Text});
    // The first issue is always shown; the last one only if both fit with an 8 px gap.
    if (firstWidth + lastWidth + 8 <= f.plotWidth)
        out.labels.push_back({plotRight + 1 - lastWidth, labelsTop, lastWidth, metrics.height, TAlign::Right,
                              last, TChartRole::Text});
    const std::string count = std::to_string(points_.size());
    // When periods outnumber columns, the text also gives the average per column to one decimal,
    // e.g. 2.5.
    const std::string middle =
        columns < static_cast<int>(points_.size())
            ? FormatMessage(Ansi("%s 期（每列约 %s 期）"),
                            {count, OneDecimal(static_cast<double>(points_.size()) / columns)})
            : FormatMessage(Ansi("%s 期"), count);
    const int middleWidth = TextWidth(middle, metrics);
    const int middleLeft = f.plotLeft + (f.plotWidth - middleWidth) / 2;
    // The middle text is placed only when it keeps 8 px clear of both end labels, measured by
    // lastWidth even when the last label was left out.
    if (middleLeft >= f.plotLeft + firstWidth + 8 &&
        middleLeft + middleWidth + 8 <= plotRight + 1 - lastWidth)
        out.labels.push_back(
            {middleLeft, labelsTop, middleWidth, metrics.height, TAlign::Centre, middle, TChartRole::Text});

    // The legend says what each mark means, as far as the width allows.
    const std::pair<TChartRole, const char *> keys[] = {{TChartRole::Bar, "每期注数"},
                                                        {TChartRole::Hit, "中"},
                                                        {TChartRole::Miss, "未中"},
                                                        {TChartRole::Net, "累计盈亏（元）"}};
    int x = f.plotLeft;
    // Centres the squares vertically in the top margin, less 4 px.
    const int keyTop = std::max(0, (f.top - 4 - kKeySize) / 2);
    for (const auto &[role, utf8] : keys) {
        const std::string text = Ansi(utf8);
        const int textWidth = TextWidth(text, metrics);
        // The legend stops at the first key that does not fit, so any later keys are dropped as
        // well.
        if (x + kKeySize + 4 + textWidth > width)
            break;
        out.boxes.push_back({static_cast<double>(x), static_cast<double>(keyTop), kKeySize, kKeySize, role});
        out.labels.push_back({x + kKeySize + 4, keyTop + kKeySize / 2 - metrics.height / 2, textWidth,
                              metrics.height, TAlign::Left, text, TChartRole::Text});
        x += kKeySize + 4 + textWidth + 14;
    }
    return out;
}

int TChartData::PeriodAt(int x, int y, int width, int height, const TTextMetrics &metrics) const
{
    if (points_.empty())
        return -1;
    const TFrame f = Frame(width, height, metrics);
    if (x < f.plotLeft || x >= f.plotLeft + f.plotWidth || y < 0 || y >= height)
        return -1;
    const auto n = static_cast<long long>(points_.size());
    // With plotWidth 400 and 1000 periods, x one pixel into the plot gives period 2, the first of
    // that column's bucket. y is checked only against the whole height, so anywhere in a column
    // counts.
    return static_cast<int>(std::min(n - 1, (x - f.plotLeft) * n / f.plotWidth));
}

std::string TChartData::HoverText(int period) const
{
    // Out-of-range periods, including PeriodAt's -1, give an empty text.
    if (period < 0 || period >= Periods())
        return {};
    const TPoint &p = points_[static_cast<std::size_t>(period)];
    return FormatMessage(Ansi("%s 期：%s 注，%s\n累计盈亏 %s 元"),
                         {issues_[static_cast<std::size_t>(period)], std::to_string(p.kept),
                          p.hit ? std::string(msg::kHit) : Ansi("未中"), Yuan(p.net)});
}

} // namespace vostrel::form

/*
 * Lays out the chart of how often each sum was drawn as boxes, labels and one path for a window to
 * paint: for each sum, a band for the 95% range of counts that random draws give, a bar for the
 * actual count and a point on the line of expected counts. Frame derives the plot rectangle from
 * the text metrics, the dpi and the legend rows that FlowLegend fits into the width. Layout and
 * SumAt each rebuild that frame from their own arguments, so a hit matches the drawing only when
 * both are given the same width, height, metrics and dpi. Set must copy a trend first; while there
 * are no draws, Layout shows only a message and SumAt and HoverText find nothing.
 */
#include "sumchart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ansicodec.h"
#include "form/kit/formkit.h"
#include "texts.h"

namespace vostrel::form {

namespace {

// The two-sided 95% point of the normal distribution, used below as a normal approximation to the
// binomial count.
constexpr double kZ95 = 1.96;

std::string Ansi(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

std::string OneDecimal(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// 1, 2 or 5 times a power of ten: the step of at most five grid lines.
int NiceStep(double top)
{
    // Tries 1, 2 and 5, then 10, 20 and 50, and so on, and takes the first step that divides top
    // into at most five parts: for 37, steps 1, 2 and 5 give 37, 18.5 and 7.4, and 10 gives 3.7,
    // so the step is 10.
    int step = 1;
    for (int power = 1;; power *= 10) {
        for (int mantissa : {1, 2, 5}) {
            step = mantissa * power;
            if (top / step <= 5)
                return step;
        }
        // Once the power passes 100,000,000, the loop stops and returns the last step it tried.
        if (power > 100'000'000)
            return step;
    }
}

// What the chart's colours mean, in the order they flow from the plot's
// left edge: an entry that does not fit the rest of its row starts the next,
// so that at a narrow width the band's meaning moves down a row instead of
// being left out.
struct TLegendItem {
    int x, row, textWidth;
    std::string text;
    TChartRole role;
};

std::vector<TLegendItem> FlowLegend(int left, int width, const TTextMetrics &metrics, int dpi)
{
    constexpr std::pair<TChartRole, const char *> kKeys[] = {
        {TChartRole::Bar, "和值出现次数"},
        {TChartRole::Net, "随机预期"},
        {TChartRole::Band, "随机时 95% 的历史落在此区间"}};
    // The key square, the space between a key and its text, and the gap between entries, all
    // scaled from 96-dpi pixels.
    const int key = Scale(10, dpi), pad = Scale(4, dpi), gap = Scale(14, dpi);
    std::vector<TLegendItem> items;
    int x = left, row = 0;
    for (const auto &[role, utf8] : kKeys) {
        std::string text = Ansi(utf8);
        const int textWidth = TextWidth(text, metrics);
        const int need = key + pad + textWidth;
        // An entry wraps only when it is not first on its row, so a row is never left empty.
        if (x > left && x + need > width) {
            x = left;
            ++row;
        }
        // The loop breaks here, so every entry after the one that does not fit is dropped as well.
        if (x + need > width) // too wide even alone: a chart this small has no room for words
            break;
        items.push_back({x, row, textWidth, std::move(text), role});
        x += need + gap;
    }
    return items;
}

int LegendLine(const TTextMetrics &metrics, int dpi)
{
    // A legend row is at least as tall as a key square, so the keys of adjacent rows never
    // overlap.
    return std::max(metrics.height, Scale(10, dpi));
}

} // namespace

TSumExpectation SumExpectation(int draws, int sum)
{
    // A sum outside the chart's values, or zero or negative draws, gives a value-initialised
    // TSumExpectation.
    if (sum < 0 || sum >= kSumValues || draws <= 0)
        return {};
    const double q = ValueWays().sums[static_cast<std::size_t>(sum)] / 1000.0;
    const double expected = draws * q;
    // The binomial mean is draws × q and its spread is 1.96 × sqrt(draws × q × (1 − q)); with 1000
    // draws and q = 0.1 this gives 100 with a range of about 81.4 to 118.6, and the low end is
    // clamped at 0.
    const double spread = kZ95 * std::sqrt(draws * q * (1 - q));
    return {expected, std::max(0.0, expected - spread), expected + spread};
}

void TSumChart::Set(const TTrend &trend)
{
    draws_ = trend.draws;
    for (std::size_t sum = 0; sum < counts_.size(); ++sum)
        counts_[sum] = trend.sums[sum].count;
}

int TSumChart::Top() const
{
    // most starts at 1, so the axis still has height when no sum was drawn; the band tops count as
    // well, so no band rises above the top line.
    double most = 1;
    for (int sum = 0; sum < kSumValues; ++sum)
        most = std::max({most, static_cast<double>(counts_[static_cast<std::size_t>(sum)]),
                         SumExpectation(draws_, sum).high});
    const int step = NiceStep(most);
    // The largest figure rounds up to a whole number of steps: 118.6 gives a step of 50 (118.6 /
    // 20 is 5.93, 118.6 / 50 is 2.37) and so a top of 150.
    return static_cast<int>(std::ceil(most / step)) * step;
}

TSumChart::TFrame TSumChart::Frame(int width, int height, const TTextMetrics &metrics, int dpi) const
{
    TFrame frame;
    // The top value is the widest of the axis labels, so its width plus a margin keeps every label
    // left of the plot.
    frame.plotLeft = TextWidth(std::to_string(Top()), metrics) + Scale(10, dpi);
    const std::vector<TLegendItem> legend = FlowLegend(frame.plotLeft, width, metrics, dpi);
    // At least one legend row is kept, so the plot starts at the same height even when no legend
    // entry fits.
    const int rows = legend.empty() ? 1 : legend.back().row + 1;
    frame.plotTop = rows * LegendLine(metrics, dpi) + Scale(10, dpi);
    // A strip for the sum labels under the plot: the text height with a margin above and below.
    const int bottom = Scale(4, dpi) + metrics.height + Scale(4, dpi);
    frame.plotWidth = std::max(1, width - frame.plotLeft - Scale(10, dpi));
    // Both sizes are clamped at 1, so Layout's y mapping and SumAt's division never divide by
    // zero.
    frame.plotHeight = std::max(1, height - frame.plotTop - bottom);
    return frame;
}

TChartLayout TSumChart::Layout(int width, int height, const TTextMetrics &metrics, int dpi) const
{
    TChartLayout out;
    out.boxes.push_back(
        {0, 0, static_cast<double>(width), static_cast<double>(height), TChartRole::Background});
    if (draws_ <= 0) {
        out.labels.push_back({0, 0, width, height, TAlign::Centre, Ansi("没有开奖数据，无法画出和值的分布"),
                              TChartRole::Text});
        return out;
    }
    const TFrame f = Frame(width, height, metrics, dpi);
    const int top = Top();
    const double plotBottom = f.plotTop + f.plotHeight - 1;
    // A count of 0 maps to plotBottom and a count of top to plotTop.
    const auto y = [&](double count) { return plotBottom - count * (f.plotHeight - 1) / top; };
    const auto labelTop = [&](double at) {
        // Centres a label on its line but keeps the label wholly inside the control.
        return std::clamp(static_cast<int>(std::lround(at)) - metrics.height / 2, 0,
                          std::max(0, height - metrics.height));
    };

    const int step = NiceStep(top);
    for (int count = 0; count <= top; count += step) {
        // Rounded so that each one-pixel grid line falls on a whole pixel.
        const double at = std::round(y(count));
        out.boxes.push_back(
            {static_cast<double>(f.plotLeft), at, static_cast<double>(f.plotWidth), 1, TChartRole::Grid});
        out.labels.push_back({0, labelTop(at), f.plotLeft - Scale(4, dpi), metrics.height, TAlign::Right,
                              std::to_string(count), TChartRole::Text});
    }

    const double slot = static_cast<double>(f.plotWidth) / kSumValues;
    // The expected-count line is 1.6 pixels wide at 96 dpi, scaled with the dpi and never thinner
    // than 1.
    TChartPath expected{{}, TChartRole::Net, std::max(1.0, 1.6 * dpi / 96), false, true};
    for (int sum = 0; sum < kSumValues; ++sum) {
        const double x0 = f.plotLeft + sum * slot;
        const double centre = x0 + slot / 2;
        const TSumExpectation e = SumExpectation(draws_, sum);
        // The band under the bar, as wide as the slot less a pixel's gap, so
        // a bar standing out of it shows at a glance.
        const double bandWidth = std::max(1.0, slot > 3 ? slot - 1 : slot);
        out.boxes.push_back(
            {x0, y(e.high), bandWidth, std::max(1.0, y(e.low) - y(e.high)), TChartRole::Band});
        // The bar takes 60% of the slot and is centred in it, so the band shows on both sides of
        // the bar.
        const double barWidth = std::max(1.0, slot * 0.6);
        const int count = counts_[static_cast<std::size_t>(sum)];
        out.boxes.push_back(
            {centre - barWidth / 2, y(count), barWidth, plotBottom + 1 - y(count), TChartRole::Bar});
        expected.points.emplace_back(centre, y(e.expected));
    }
    out.paths.push_back(std::move(expected));

    // The sums along the bottom: each one where they fit, else every third
    // or ninth, which still ends on 27.
    const int labelsTop = static_cast<int>(plotBottom) + 1 + Scale(4, dpi);
    const int labelWidth = TextWidth("27", metrics) + Scale(4, dpi);
    int every = 27;
    // The smallest label interval whose slots are as wide as the widest label: with 20-pixel slots
    // and an 18-pixel label every sum is labelled; if not even every ninth fits, the interval
    // stays 27.
    for (int candidate : {1, 3, 9})
        if (slot * candidate >= labelWidth) {
            every = candidate;
            break;
        }
    for (int sum = 0; sum < kSumValues; sum += every) {
        const int centre = static_cast<int>(std::lround(f.plotLeft + (sum + 0.5) * slot));
        out.labels.push_back({centre - labelWidth / 2, labelsTop, labelWidth, metrics.height, TAlign::Centre,
                              std::to_string(sum), TChartRole::Text});
    }

    // The legend over the plot, in as many rows as the width needs.
    const int key = Scale(10, dpi), line = LegendLine(metrics, dpi);
    for (const TLegendItem &item : FlowLegend(f.plotLeft, width, metrics, dpi)) {
        // The legend rows start 3 scaled pixels from the top, and each key is centred vertically
        // in its row.
        const int keyTop = Scale(3, dpi) + item.row * line + (line - key) / 2;
        out.boxes.push_back({static_cast<double>(item.x), static_cast<double>(keyTop),
                             static_cast<double>(key), static_cast<double>(key), item.role});
        out.labels.push_back({item.x + key + Scale(4, dpi), keyTop + key / 2 - metrics.height / 2,
                              item.textWidth, metrics.height, TAlign::Left, item.text, TChartRole::Text});
    }
    return out;
}

int TSumChart::SumAt(int x, int y, int width, int height, const TTextMetrics &metrics, int dpi) const
{
    if (draws_ <= 0 || y < 0 || y >= height)
        return -1;
    const TFrame f = Frame(width, height, metrics, dpi);
    if (x < f.plotLeft || x >= f.plotLeft + f.plotWidth)
        return -1;
    // The sum is x's share of the plot width times the number of sums; min holds it to the last
    // sum.
    return std::min(kSumValues - 1, (x - f.plotLeft) * kSumValues / f.plotWidth);
}

std::string TSumChart::HoverText(int sum) const
{
    if (sum < 0 || sum >= kSumValues || draws_ <= 0)
        return {};
    const TSumExpectation e = SumExpectation(draws_, sum);
    // Uses the same expectation as the band the pointer is over, with one decimal so the figures
    // match the chart's rounding.
    return FormatMessage(Ansi("和值 %s：出现 %s 次\n随机预期 %s 次（95% 区间 %s 至 %s）"),
                         {std::to_string(sum), std::to_string(counts_[static_cast<std::size_t>(sum)]),
                          OneDecimal(e.expected), OneDecimal(e.low), OneDecimal(e.high)});
}

} // namespace vostrel::form

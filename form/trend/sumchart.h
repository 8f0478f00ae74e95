// The sums' chart, laid out once for both windows: how often each sum 0-27
// came, as a bar, against what chance predicts (draws × ways / 1000) as a
// line, with the band where a random history's count falls 95 times in 100.
// A front end paints the primitives of a TChartLayout in order, as it does
// the back-test's chart: Bar the counts, Net the expected line, Band the
// band, Grid and Text the axes.
#pragma once

#include <array>
#include <string>

#include "form/kit/chartlayout.h"
#include "trend.h"

namespace vostrel::form {

// What chance predicts for one sum in so many draws: the expected count and
// the binomial 95% band around it (± 1.96 standard deviations, not below 0).
struct TSumExpectation {
    double expected = 0, low = 0, high = 0;
};
TSumExpectation SumExpectation(int draws, int sum);

class TSumChart {
public:
    // Copies what it draws, so the trend may go away afterwards.
    void Set(const TTrend &trend);
    int Draws() const { return draws_; }

    // Everything to paint in a chart of this size in pixels, drawn in this
    // font at this DPI (which scales the margins and marks).
    TChartLayout Layout(int width, int height, const TTextMetrics &metrics, int dpi = 96) const;
    // The sum under a point of such a chart, or -1; and what hovering it
    // tells (GBK).
    int SumAt(int x, int y, int width, int height, const TTextMetrics &metrics, int dpi = 96) const;
    std::string HoverText(int sum) const;

private:
    struct TFrame {
        int plotLeft = 0, plotTop = 0, plotWidth = 1, plotHeight = 1;
    };
    TFrame Frame(int width, int height, const TTextMetrics &metrics, int dpi) const;
    int Top() const; // the count at the top of the scale

    int draws_ = 0;
    std::array<int, kSumValues> counts_{};
};

} // namespace vostrel::form

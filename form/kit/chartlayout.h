// The back-test as a picture, laid out once for both windows: one column a
// period along the bottom, its kept count as a bar, each hit and miss marked,
// and the running net in yuan as a line. With more periods than pixels each
// pixel column stands for a bucket of periods (the range of kept counts, the
// share of hits, the net's range), so two million periods stay readable at
// any width. A front end paints the primitives in order, mapping each role to
// a colour of its own; it decides nothing.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backtest.h"

namespace vostrel::form {

enum class TChartRole {
    Background, // the whole area
    Text,       // legend, issue labels, the empty chart's message
    Grid,
    Bar,  // kept count (mean of a bucket); also the left axis' labels
    Band, // range of kept counts in a bucket, pale
    Hit,
    Miss,
    Net, // the running net and its labels on the right axis
};

struct TChartBox { // a filled rectangle
    double x = 0, y = 0, width = 0, height = 0;
    TChartRole role = TChartRole::Bar;
};

struct TChartDot { // a filled circle marking a hit
    double x = 0, y = 0, radius = 0;
    TChartRole role = TChartRole::Hit;
};

struct TChartPath { // an open line through the points
    std::vector<std::pair<double, double>> points;
    TChartRole role = TChartRole::Net;
    double width = 1;
    bool dashed = false;
    bool smooth = false; // drawn anti-aliased where the toolkit can
};

enum class TAlign { Left, Centre, Right };

struct TChartLabel { // one line of text, vertically centred in its box
    int x = 0, y = 0, width = 0, height = 0;
    TAlign align = TAlign::Left;
    std::string text; // GBK
    TChartRole role = TChartRole::Text;
};

struct TChartLayout {
    // Painted in this order: boxes, paths, dots, labels.
    std::vector<TChartBox> boxes;
    std::vector<TChartPath> paths;
    std::vector<TChartDot> dots;
    std::vector<TChartLabel> labels;
};

// What a front end's font measures: a line's height and the advance of a
// digit (ASCII) and of a Chinese character.
struct TTextMetrics {
    int height = 16;
    int narrow = 7;
    int wide = 13;
};

// The character a front end measures for TTextMetrics::wide (UTF-8).
inline constexpr const char *kWideSample = "中";

// The width a GBK text takes in that font.
int TextWidth(std::string_view ansiText, const TTextMetrics &metrics);

class TChartData {
public:
    // Copies what it draws, so the report may go away afterwards.
    void Set(const THistory &history, const TBacktestReport &report);
    void Clear();
    int Periods() const { return static_cast<int>(points_.size()); }

    // Everything to paint in a chart of this size, in pixels.
    TChartLayout Layout(int width, int height, const TTextMetrics &metrics) const;
    // The period under a point of a chart of this size drawn in this font,
    // or -1; and what hovering it tells (GBK).
    int PeriodAt(int x, int y, int width, int height, const TTextMetrics &metrics = {}) const;
    std::string HoverText(int period) const;

private:
    // The margins for the axes' labels, and the plot inside them.
    struct TFrame {
        int left = 0, right = 0, top = 0;
        int plotLeft = 0, plotTop = 0, plotWidth = 1, plotHeight = 1;
    };
    TFrame Frame(int width, int height, const TTextMetrics &metrics) const;

    struct TPoint {
        int kept = 0;
        bool hit = false;
        double net = 0; // after this period
    };
    std::vector<TPoint> points_;
    std::vector<std::string> issues_;
    int keptScale_ = 100;
    double netLow_ = 0, netHigh_ = 1; // the scale, padded
    double netMin_ = 0, netMax_ = 0, netEnd_ = 0;
};

} // namespace vostrel::form

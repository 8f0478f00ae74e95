// The back-test as a picture: one column a period along the bottom, its kept
// count as a bar, each hit and miss marked, and the running net in yuan as a
// line. With more periods than pixels each pixel column stands for a bucket of
// periods (the range of kept counts, whether any hit, the net's range), so
// 10,000 periods stay readable at any width.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace vostrel {

struct TBacktestReport;
struct THistory;

class TBacktestChart : public QWidget {
    Q_OBJECT
public:
    explicit TBacktestChart(QWidget *parent = nullptr);

    // Copies what it draws, so the report may go away afterwards.
    void SetReport(const THistory &history, const TBacktestReport &report);
    int Periods() const { return static_cast<int>(points_.size()); }

    QSize sizeHint() const override { return {560, 260}; }
    QSize minimumSizeHint() const override { return {240, 140}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct TPoint {
        int kept = 0;
        bool hit = false;
        double net = 0; // after this period
    };
    // What one pixel column shows: the periods [first, last).
    struct TBucket {
        int first = 0, last = 0;
        int keptMin = 0, keptMax = 0;
        double keptMean = 0;
        int hits = 0;
        double netMin = 0, netMax = 0, netEnd = 0;
    };
    QRect PlotArea() const;
    TBucket Bucket(int column, int columns) const;
    int PeriodAt(int x) const;

    std::vector<TPoint> points_;
    std::vector<QString> issues_;
    int keptScale_ = 1;
    double netLow_ = 0, netHigh_ = 1; // the scale, padded
    double netMin_ = 0, netMax_ = 0, netEnd_ = 0;
};

} // namespace vostrel

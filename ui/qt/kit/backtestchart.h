// The back-test chart on Qt: paints what form::TChartData lays out, in
// colours of its own, and shows the hover text of the period under the mouse.
#pragma once

#include <QWidget>

#include "form/kit/chartlayout.h"

namespace vostrel {

// Paints a chart's primitives in order, in the colours every chart shares;
// and the metrics of the widget's font, which the layout is made for.
void PaintChart(QWidget *widget, const form::TChartLayout &layout);
form::TTextMetrics ChartMetrics(const QWidget *widget);

class TBacktestChart : public QWidget {
    Q_OBJECT
public:
    TBacktestChart(const form::TChartData &data, QWidget *parent);

    int Periods() const { return data_.Periods(); }
    form::TTextMetrics Metrics() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    const form::TChartData &data_;
};

} // namespace vostrel

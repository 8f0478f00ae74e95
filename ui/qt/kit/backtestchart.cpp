/*
 * Paints a back-test chart laid out by form::TChartData. The layout is recomputed from the
 * widget's size and font metrics on each paint, then drawn as boxes, lines, dots and labels in
 * that order, so later kinds lie on top. Chart roles map to the palette for background and text
 * and to fixed colours otherwise. Tooltip events ask the data which period lies under the pointer
 * and show that period's hover text.
 */
#include "backtestchart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "u_public.h"

namespace vostrel {

namespace {

QColor Colour(form::TChartRole role, const QPalette &palette)
{
    switch (role) {
    case form::TChartRole::Background:
        return palette.color(QPalette::Base);
    case form::TChartRole::Text:
        return palette.color(QPalette::Text);
    case form::TChartRole::Grid:
        return {225, 225, 225};
    case form::TChartRole::Bar:
        return {70, 130, 180};
    case form::TChartRole::Band:
        // The band is the bar colour at alpha 80 of 255, so what lies under it shows through.
        return {70, 130, 180, 80};
    case form::TChartRole::Hit:
        return {214, 39, 40};
    case form::TChartRole::Miss:
        return {205, 205, 205};
    case form::TChartRole::Net:
        return {230, 115, 0};
    }
    // Reached only for a role value outside the enumerators.
    return palette.color(QPalette::Text);
}

Qt::Alignment Alignment(form::TAlign align)
{
    switch (align) {
    case form::TAlign::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case form::TAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case form::TAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

TBacktestChart::TBacktestChart(const form::TChartData &data, QWidget *parent) : QWidget(parent), data_(data)
{
    // Qt does not erase the background before paintEvent, so only the painted boxes fill the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

form::TTextMetrics TBacktestChart::Metrics() const
{
    return ChartMetrics(this);
}

form::TTextMetrics ChartMetrics(const QWidget *widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    // Line height, the width of a '0' and the width of the form's wide sample: the figures the
    // layout sizes its text with.
    return {metrics.height(), metrics.horizontalAdvance(QLatin1Char('0')),
            metrics.horizontalAdvance(QString::fromUtf8(form::kWideSample))};
}

void TBacktestChart::paintEvent(QPaintEvent *)
{
    PaintChart(this, data_.Layout(width(), height(), Metrics()));
}

void PaintChart(QWidget *widget, const form::TChartLayout &layout)
{
    const QPalette &palette = widget->palette();
    QPainter painter(widget);
    for (const form::TChartBox &box : layout.boxes)
        painter.fillRect(QRectF(box.x, box.y, box.width, box.height), Colour(box.role, palette));
    for (const form::TChartPath &line : layout.paths) {
        if (line.points.empty())
            continue;
        // The path starts at the first point and lineTo then visits every point, the first one
        // included, which only adds a zero-length segment.
        QPainterPath path(QPointF(line.points.front().first, line.points.front().second));
        for (const auto &[x, y] : line.points)
            path.lineTo(x, y);
        // Antialiasing follows each line's smooth flag; it is forced on for the dots and off for
        // the labels below.
        painter.setRenderHint(QPainter::Antialiasing, line.smooth);
        painter.setPen(
            QPen(Colour(line.role, palette), line.width, line.dashed ? Qt::DashLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (const form::TChartDot &dot : layout.dots) {
        painter.setBrush(Colour(dot.role, palette));
        painter.drawEllipse(QPointF(dot.x, dot.y), dot.radius, dot.radius);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const form::TChartLabel &label : layout.labels) {
        painter.setPen(Colour(label.role, palette));
        painter.drawText(QRect(label.x, label.y, label.width, label.height), Alignment(label.align),
                         FromAnsi(label.text));
    }
}

bool TBacktestChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int period = data_.PeriodAt(help->pos().x(), help->pos().y(), width(), height(), Metrics());
        // A negative period means none is under the pointer: the tooltip is hidden and the event
        // ignored, yet true stops further handling.
        if (period < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), FromAnsi(data_.HoverText(period)), this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace vostrel

/*
 * Sets up the trend window on the shared tool-window base, which builds the controls from the
 * form's table; this file supplies only the sum chart and the two tables. Tfrmtrend drives the
 * window: user events reach it under Guarded, and reading jobs run on the base's loader and report
 * back through JobFinished. When the form refreshes a table, the window resets its model, sizes
 * its columns and renews its frozen columns.
 */
#include "trendwindow.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

#include "trendwindow_tables.h"
#include "ui/qt/kit/backtestchart.h"
#include "ui/qt/kit/factory.h"
#include "ui/qt/kit/tablemodel.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TControlKind;
using form::TTrControl;

namespace {

// Paints the form's sum chart at the widget's current size and answers tooltips with the sum under
// the pointer. The chart stays with the form; the view only keeps a reference to it.
class TSumChartView final : public QWidget {
public:
    TSumChartView(const form::TSumChart &chart, QWidget *parent) : QWidget(parent), chart_(chart)
    {
        // Tells Qt that the paint covers every pixel, so the background is not cleared before each
        // paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        PaintChart(this, chart_.Layout(width(), height(), ChartMetrics(this), logicalDpiX()));
    }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        // Hit-testing uses the same size, metrics and DPI as the paint, so the sum found is the
        // one drawn under the pointer. A negative answer hides any tip, and returning true stops
        // Qt from showing one of its own.
        const int sum = chart_.SumAt(at.x(), at.y(), width(), height(), ChartMetrics(this), logicalDpiX());
        if (sum < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), FromAnsi(chart_.HoverText(sum)),
                               this);
        return true;
    }

private:
    const form::TSumChart &chart_;
};

} // namespace

namespace {

const TQtToolShape kShape{"frmtrend",        form::kTrTitle,     form::kTrWidth,       form::kTrHeight,
                          form::kTrMinWidth, form::kTrMinHeight, form::kTrControlCount};

} // namespace

TTrendWindow::TTrendWindow(form::TSession &session, QWidget *parent)
    : TQtToolWindow(kShape, parent), form_(*this, controls_, session)
{
    // OwnControl makes the chart and the tables and answers nullptr for every other kind of entry.
    MakeControls(this, controls_, form::kTrControlCount, form::TrEntry, form::kTrTabOrder,
                 [this](const form::TControlEntry &entry) { return OwnControl(entry); });
    // At 150% a 1280×720 screen must hold the whole window, its status line too.
    FitScreen();
    // The loader's first callback ignores its argument. The second hands the finished job to the
    // form through Run, under Guarded.
    MakeLoader([](int) {}, [this] { Run(&form::Tfrmtrend::JobFinished); });
    form_.FormCreate();
    // Connected after FormCreate: the form checks the first choices itself.
    controls_.Connect([this](int control) {
        form::Guarded(*this, [this, control] { form_.ControlEvent(static_cast<TTrControl>(control)); });
    });
    connect(
        Table(TTrControl::grdmiss)->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { form::Guarded(*this, [this, column] { form_.grdmissHeaderClick(column); }); });
    Control(form::kTrTabOrder.front())->setFocus();
}

TTrendWindow::~TTrendWindow()
{
    // The cancel is passed to StopLoader here, while form_, which owns the job, is still alive.
    StopLoader([this] { form_.Guarded(&form::Tfrmtrend::Cancel); });
}

QWidget *TTrendWindow::OwnControl(const form::TControlEntry &entry)
{
    if (entry.kind == TControlKind::Chart)
        return new TSumChartView(form_.SumChart(), this);
    if (entry.kind != TControlKind::Table)
        return nullptr;
    const bool trend = entry.id == TTrControl::grdtrend;
    QTableView *table = nullptr;
    if (trend) {
        auto *model = new TTrendModel(form_.TrendTable(), this);
        trendModel_ = model;
        table = NewTableView(model, &form::TTrendTable::ColumnChars, this);
        // The band header is set first, so the settings after it apply to it. The fixed resize
        // mode leaves the widths to SetTrendWidths alone.
        table->setHorizontalHeader(new TBandHeader(table));
        table->horizontalHeader()->setSortIndicatorShown(false);
        table->horizontalHeader()->setSectionsClickable(false);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        SetTrendWidths(table);
    } else {
        auto *model = new TMissModel(form_.MissTable(), this);
        missModel_ = model;
        // Every miss column starts six characters wide until MissChanged sizes them from the
        // form's fields.
        table = NewTableView(
            model, [](int) { return 6; }, this);
    }
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The frozen columns find the table by its name.
    table->setObjectName(QLatin1String(entry.name));
    // The overlay's own header matches the table's kind. It is made without a parent and handed to
    // the overlay view.
    auto *frozen =
        new TFrozenColumns(table, trend ? new TBandHeader(table) : new QHeaderView(Qt::Horizontal));
    (trend ? frozenTrend_ : frozenMiss_) = frozen;
    controls_.OnRefresh(static_cast<int>(entry.id),
                        [this, trend] { trend ? TrendChanged() : MissChanged(); });
    return table;
}

QTableView *TTrendWindow::Table(TTrControl control) const
{
    return static_cast<QTableView *>(Control(control));
}

void TTrendWindow::Run(void (form::Tfrmtrend::*handler)())
{
    form_.Guarded(handler);
}

void TTrendWindow::PlaceControls()
{
    vostrel::PlaceControls(controls_, form::TrendLayout(width(), height(), 96));
}

// Narrow digit columns, so that the three places fit side by side at the
// window's first size: a miss of a few hundred draws still fits.
void TTrendWindow::SetTrendWidths(QTableView *table)
{
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Digit columns get 2 pixels beside their characters and other columns get 8. With a '0' 7
    // pixels wide, a 3-character digit column is 23 pixels.
    for (int column = 0; column < form::TTrendTable::Columns(); ++column)
        table->setColumnWidth(column, form::TTrendTable::ColumnChars(column) * digit +
                                          (form::TTrendTable::PlaceOf(column) >= 0 ? 2 : 8));
}

void TTrendWindow::TrendChanged()
{
    // The model is reset before the frozen columns are set, because SetColumns reads the model's
    // column count.
    static_cast<TTrendModel *>(trendModel_)->Reset();
    QTableView *table = Table(TTrControl::grdtrend);
    frozenTrend_->SetColumns(2); // the issue and the draw stay in sight
    // The newest draw and the statistics under it in sight, as the chart
    // is read upwards from the latest.
    table->scrollToBottom();
}

void TTrendWindow::MissChanged()
{
    static_cast<TMissModel *>(missModel_)->Reset();
    QTableView *table = Table(TTrControl::grdmiss);
    // Each column is the wider of two widths: its field's characters plus 8, and its header text
    // plus 22. With a 7-pixel '0', 4 characters give 36, but a 50-pixel header gives 72.
    const QFontMetrics metrics = table->horizontalHeader()->fontMetrics();
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const form::TMissTable &miss = form_.MissTable();
    // Each header whole, with room for the sort arrow.
    for (int column = 0; column < miss.Columns(); ++column)
        table->setColumnWidth(column,
                              std::max(form::TMissTable::ColumnChars(miss.FieldOf(column)) * digit + 8,
                                       metrics.horizontalAdvance(FromAnsi(miss.Header(column))) + 22));
    frozenMiss_->SetColumns(miss.FrozenColumns());
    // The frozen view's header covers the table's first sections, so it shows the sort arrow too.
    ShowSortIndicator(table, miss.SortColumn(), miss.Ascending());
    ShowSortIndicator(frozenMiss_->View(), miss.SortColumn(), miss.Ascending());
}

} // namespace vostrel

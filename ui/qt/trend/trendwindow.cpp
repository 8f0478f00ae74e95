#include "trendwindow.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

#include "trendwindow_tables.h"
#include "ui/qt/kit/backtestchart.h"
#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/tablemodel.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TControlKind;
using form::TTrControl;

namespace {

class TSumChartView final : public QWidget {
public:
    TSumChartView(const form::TSumChart &chart, QWidget *parent) : QWidget(parent), chart_(chart)
    {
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

TTrendWindow::TTrendWindow(form::TSession &session, QWidget *parent)
    : QWidget(parent), form_(*this, controls_, session)
{
    setObjectName(QStringLiteral("frmtrend"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8(form::kTrTitle));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    setMinimumSize(form::kTrMinWidth, form::kTrMinHeight);
    FitScreen();
    loader_ = new TLoadThread([](int) {}, [this] { Run(&form::Tfrmtrend::JobFinished); }, this);
    form_.FormCreate();
    // Connected after FormCreate: the form checks the first choices itself.
    controls_.Connect([this](int control) {
        form::Guarded(*this, [this, control] { form_.ControlEvent(static_cast<TTrControl>(control)); });
    });
    connect(
        Table(TTrControl::grdmiss)->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { form::Guarded(*this, [this, column] { form_.grdmissHeaderClick(column); }); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    Control(form::kTrTabOrder.front())->setFocus();
}

TTrendWindow::~TTrendWindow()
{
    // The job belongs to the form, which goes before the thread would end.
    if (loader_->Running()) {
        form_.Guarded(&form::Tfrmtrend::Cancel);
        loader_->Wait();
    }
}

void TTrendWindow::CreateControls()
{
    QButtonGroup *groups[2] = {new QButtonGroup(this), new QButtonGroup(this)};
    for (std::size_t i = 0; i < form::kTrControlCount; ++i) {
        const form::TControlEntry &entry = form::TrEntry(static_cast<TTrControl>(i));
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TControlKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (entry.id == TTrControl::lblhonest) {
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setWordWrap(true);
            }
            widget = label;
            break;
        }
        case TControlKind::Radio: {
            auto *radio = new QRadioButton(text, this);
            const bool span = std::find(form::kSpanRadios.begin(), form::kSpanRadios.end(), entry.id) !=
                              form::kSpanRadios.end();
            groups[span ? 0 : 1]->addButton(radio);
            widget = radio;
            break;
        }
        case TControlKind::Table: {
            QTableView *table = nullptr;
            if (entry.id == TTrControl::grdtrend) {
                auto *model = new TTrendModel(form_.TrendTable(), this);
                trendModel_ = model;
                table = NewTableView(model, &form::TTrendTable::ColumnChars, this);
                table->setHorizontalHeader(new TBandHeader(table));
                table->horizontalHeader()->setSortIndicatorShown(false);
                table->horizontalHeader()->setSectionsClickable(false);
                table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
                SetTrendWidths(table);
            } else {
                auto *model = new TMissModel(form_.MissTable(), this);
                missModel_ = model;
                table = NewTableView(
                    model, [](int) { return 6; }, this);
                table->horizontalHeader()->setStretchLastSection(true);
            }
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            table->setObjectName(QLatin1String(entry.name));
            auto *frozen =
                new TFrozenColumns(table, entry.id == TTrControl::grdtrend ? new TBandHeader(table)
                                                                           : new QHeaderView(Qt::Horizontal));
            (entry.id == TTrControl::grdtrend ? frozenTrend_ : frozenMiss_) = frozen;
            controls_.OnRefresh(static_cast<int>(i), [this, trend = entry.id == TTrControl::grdtrend] {
                trend ? TrendChanged() : MissChanged();
            });
            widget = table;
            break;
        }
        case TControlKind::Chart:
            widget = new TSumChartView(form_.SumChart(), this);
            break;
        default:
            qFatal("the trend window has no control of kind %d", static_cast<int>(entry.kind));
        }
        widget->setObjectName(QLatin1String(entry.name));
        controls_.Add(static_cast<int>(i), widget);
    }
    for (std::size_t i = 1; i < form::kTrTabOrder.size(); ++i)
        setTabOrder(Control(form::kTrTabOrder[i - 1]), Control(form::kTrTabOrder[i]));
}

QTableView *TTrendWindow::Table(TTrControl control) const
{
    return static_cast<QTableView *>(Control(control));
}

void TTrendWindow::Run(void (form::Tfrmtrend::*handler)())
{
    form_.Guarded(handler);
}

// The first size, or less where the screen's work area is smaller, the
// frame counted as a manager typically draws it: at 150% a 1280×720 screen
// must hold the whole window, its status line too.
void TTrendWindow::FitScreen()
{
    const QScreen *shown = screen();
    QSize size(form::kTrWidth, form::kTrHeight);
    if (shown) {
        const QRect area = shown->availableGeometry();
        const QSize frame(16, 48);
        size = size.boundedTo(area.size() - frame).expandedTo(minimumSize());
        resize(size);
        move(area.left() + (area.width() - size.width()) / 2,
             area.top() + std::max(0, (area.height() - size.height() - frame.height()) / 2));
        return;
    }
    resize(size);
}

void TTrendWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a close: draws may have been added meanwhile. The
    // first show follows FormCreate, which has just started the reading.
    if (shownOnce_ && !event->spontaneous())
        Run(&form::Tfrmtrend::Reread);
    shownOnce_ = true;
}

void TTrendWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const std::array<form::TRect, form::kTrControlCount> places = form::TrendLayout(width(), height(), 96);
    for (std::size_t i = 0; i < form::kTrControlCount; ++i)
        Control(static_cast<TTrControl>(i))
            ->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

void TTrendWindow::ShowErrorBox(std::string_view ansiText)
{
    vostrel::ShowError(this, ansiText);
}

void TTrendWindow::StartJob(form::TFormJob &job)
{
    loader_->Start(job);
}

// Narrow digit columns, so that the three places fit side by side at the
// window's first size: a miss of a few hundred draws still fits.
void TTrendWindow::SetTrendWidths(QTableView *table)
{
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < form::TTrendTable::Columns(); ++column)
        table->setColumnWidth(column, form::TTrendTable::ColumnChars(column) * digit +
                                          (form::TTrendTable::PlaceOf(column) >= 0 ? 2 : 8));
}

void TTrendWindow::TrendChanged()
{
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
    const QFontMetrics metrics = table->horizontalHeader()->fontMetrics();
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const form::TMissTable &miss = form_.MissTable();
    // Each header whole, with room for the sort arrow.
    for (int column = 0; column < miss.Columns(); ++column)
        table->setColumnWidth(column,
                              std::max(form::TMissTable::ColumnChars(miss.FieldOf(column)) * digit + 8,
                                       metrics.horizontalAdvance(FromAnsi(miss.Header(column))) + 22));
    frozenMiss_->SetColumns(miss.FrozenColumns());
    ShowSortIndicator(table, miss.SortColumn(), miss.Ascending());
    ShowSortIndicator(frozenMiss_->View(), miss.SortColumn(), miss.Ascending());
}

} // namespace vostrel

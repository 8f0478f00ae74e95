/*
 * Builds the trend window as a top-level QWidget that creates every control of the form's table
 * itself: labels, radio buttons in two groups, the two tables with their models, and the sum
 * chart. Tfrmtrend keeps the data and decisions, and the window passes control events and
 * miss-header clicks to it under Guarded. The window runs the form's reading jobs on a TLoadThread
 * whose finish calls JobFinished, and answers its refresh calls by resetting a model or repainting
 * the chart. Every resize places the controls by form::TrendLayout, and each non-spontaneous show
 * after the first asks the form to read the draws again.
 */
#include "trendwindow.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

#include "backtestchart.h"
#include "loadthread.h"
#include "messages.h"
#include "tablemodel.h"
#include "u_public.h"

namespace vostrel {

using form::TControlKind;
using form::TTrControl;

namespace {

// The chart of every draw: a drawn digit stands out in its cell, a miss is a
// plain number. The place over each digit column is its header's tip.
class TTrendModel final : public QAbstractTableModel {
public:
    TTrendModel(const form::TTrendTable &table, QObject *parent) : QAbstractTableModel(parent), table_(table)
    {
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : table_.Rows();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : form::TTrendTable::Columns();
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= table_.Rows())
            return {};
        // The cell's kind is looked up once per call, whatever the role.
        const bool drawn = table_.Kind(index.row(), index.column()) == form::TTrendCell::Drawn;
        switch (role) {
        case Qt::DisplayRole:
            return FromAnsi(table_.Cell(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant(Qt::AlignCenter);
        case Qt::BackgroundRole:
            // A drawn digit gets one fixed background with white text; every other cell keeps the
            // view's colours.
            return drawn ? QVariant(QColor(214, 39, 40)) : QVariant();
        case Qt::ForegroundRole:
            return drawn ? QVariant(QColor(Qt::white)) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return FromAnsi(form::TTrendTable::Header(section));
        // The tip names the place of a digit column; other columns have none.
        if (role == Qt::ToolTipRole && form::TTrendTable::PlaceOf(section) >= 0)
            return FromAnsi(form::TTrendTable::PlaceHeader(form::TTrendTable::PlaceOf(section)));
        return {};
    }

private:
    const form::TTrendTable &table_;
};

// The miss table of the kind chosen, whose columns change with the kind.
class TMissModel final : public QAbstractTableModel {
public:
    TMissModel(const form::TMissTable &table, QObject *parent) : QAbstractTableModel(parent), table_(table) {}
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : table_.Rows();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : table_.Columns();
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= table_.Rows())
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
        return role == Qt::DisplayRole ? FromAnsi(table_.Cell(index.row(), index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        // Sections past the current kind's columns answer nothing.
        if (orientation != Qt::Horizontal || section >= table_.Columns())
            return {};
        if (role == Qt::DisplayRole)
            return FromAnsi(table_.Header(section));
        if (role == Qt::ToolTipRole && !table_.HeaderTip(section).empty())
            return FromAnsi(table_.HeaderTip(section));
        return {};
    }

private:
    const form::TMissTable &table_;
};

class TSumChartView final : public QWidget {
public:
    TSumChartView(const form::TSumChart &chart, QWidget *parent) : QWidget(parent), chart_(chart)
    {
        // The paint covers every pixel, so Qt need not clear the widget first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The layout is computed anew on each paint from the widget's size, metrics and DPI.
        PaintChart(this, chart_.Layout(width(), height(), ChartMetrics(this), logicalDpiX()));
    }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        // The pointer is tested against a layout made from the same inputs as the paint. A
        // negative result hides any tip, and returning true keeps Qt's default tooltip from
        // showing.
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
    // With the Window flag the widget is a separate window even though it has a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8(form::kTrTitle));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The controls are created before the first resize, because resizeEvent places every one of
    // them by index.
    CreateControls();
    setMinimumSize(form::kTrMinWidth, form::kTrMinHeight);
    resize(form::kTrWidth, form::kTrHeight);
    // The loader is a child of the window. Its finished callback returns the job to the form under
    // Guarded.
    loader_ = new TLoadThread([](int) {}, [this] { Run(&form::Tfrmtrend::JobFinished); }, this);
    // FormCreate starts the first reading, so the loader must exist by then.
    form_.FormCreate();
    // Connected after FormCreate: the form checks the first choices itself.
    controls_.Connect([this](int control) {
        form::Guarded(*this, [this, control] { form_.ControlEvent(static_cast<TTrControl>(control)); });
    });
    connect(
        Table(TTrControl::grdmiss)->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { form::Guarded(*this, [this, column] { form_.grdmissHeaderClick(column); }); });
    // Esc closes the window, just as the close box does.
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
    // The radios are split into two exclusive groups: the span radios in the first and every other
    // radio in the second. A choice in one group leaves the other group's choice standing.
    QButtonGroup *groups[2] = {new QButtonGroup(this), new QButtonGroup(this)};
    for (std::size_t i = 0; i < form::kTrControlCount; ++i) {
        const form::TTrEntry &entry = form::TrEntry(static_cast<TTrControl>(i));
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TControlKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // lblhonest is the one label that wraps, aligned to the top so that the wrapped lines
            // start where the box does.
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
                // The chart table's columns are sized by the form's character counts and can be
                // neither sorted nor clicked.
                table = NewTableView(model, &form::TTrendTable::ColumnChars, this);
                table->horizontalHeader()->setSortIndicatorShown(false);
                table->horizontalHeader()->setSectionsClickable(false);
            } else {
                auto *model = new TMissModel(form_.MissTable(), this);
                missModel_ = model;
                // The miss table starts with six characters a column and its last column filling
                // the rest, until MissChanged sizes the columns.
                table = NewTableView(
                    model, [](int) { return 6; }, this);
                table->horizontalHeader()->setStretchLastSection(true);
            }
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            widget = table;
            break;
        }
        case TControlKind::Chart:
            widget = new TSumChartView(form_.SumChart(), this);
            break;
        default:
            // qFatal ends the program, so widget is set for every entry that gets past the switch.
            qFatal("the trend window has no control of kind %d", static_cast<int>(entry.kind));
        }
        widget->setObjectName(QLatin1String(entry.name));
        // The control is stored under its entry's index, which Control and resizeEvent look up by
        // TTrControl value.
        controls_.Add(static_cast<int>(i), widget);
    }
    // Each pair of neighbours in kTrTabOrder is chained, so n entries make n - 1 calls.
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

void TTrendWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a close: draws may have been added meanwhile. The
    // first show follows FormCreate, which has just started the reading.
    if (shownOnce_ && !event->spontaneous())
        Run(&form::Tfrmtrend::Reread);
    // A spontaneous show comes from the window system, for example after a minimize, and rereads
    // nothing. The flag is set after the check, so the first show is skipped.
    shownOnce_ = true;
}

void TTrendWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form's layout for the current size at 96 DPI gives one rectangle per control, in control
    // order.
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

void TTrendWindow::TrendChanged()
{
    // The model holds nothing, so a reset makes the view read the form again.
    static_cast<TTrendModel *>(trendModel_)->Reset();
}

void TTrendWindow::MissChanged()
{
    static_cast<TMissModel *>(missModel_)->Reset();
    QTableView *table = Table(TTrControl::grdmiss);
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const form::TMissTable &miss = form_.MissTable();
    // Each column gets its field's characters times the width of '0', plus 12: 5 characters with a
    // 7-pixel '0' make 47.
    for (int column = 0; column < miss.Columns(); ++column)
        table->setColumnWidth(column, form::TMissTable::ColumnChars(miss.FieldOf(column)) * digit + 12);
    // The arrow follows the form's sort column and direction.
    ShowSortIndicator(table, miss.SortColumn(), miss.Ascending());
}

void TTrendWindow::ChartChanged()
{
    // update only schedules a repaint, and that paint lays the chart out again from the form.
    Control(TTrControl::chtsums)->update();
}

} // namespace vostrel

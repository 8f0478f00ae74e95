/*
 * Implements the trend window's table models, the chart's two-line band header and the
 * frozen-column overlay. The models hold no data: each call reads the form's TTrendTable or
 * TMissTable, so after the form changes them a Reset is all the views need. TFrozenColumns lays a
 * second view over the table's first columns, sharing the table's model and selection. It follows
 * the table's vertical scrolling and column widths, and moves itself whenever the table is resized
 * or laid out.
 */
#include "trendwindow_tables.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TTrendTable;

QColor ColourOf(form::TRgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

QVariant TTrendModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= table_.Rows())
        return {};
    // A cell is asked for a dozen roles as it is painted; its kind only for a few.
    const auto kind = [&] { return table_.Kind(index.row(), index.column()); };
    switch (role) {
    case Qt::DisplayRole:
        return FromAnsi(table_.Cell(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // Drawn digits take their place's colour, statistics rows take one tint, and every other
        // cell keeps the view's default.
        switch (kind()) {
        case form::TTrendCell::Drawn:
            return ColourOf(TTrendTable::PlaceColour(TTrendTable::PlaceOf(index.column())));
        case form::TTrendCell::Stat:
            return ColourOf(TTrendTable::StatTint());
        default:
            return {};
        }
    case Qt::ForegroundRole:
        return kind() == form::TTrendCell::Drawn ? QVariant(QColor(Qt::white)) : QVariant();
    case Qt::ToolTipRole:
        // Only the issue cell of a statistics row has a tip. The statistic is the row's offset
        // below the draws, so with 100 draw rows, row 102 names statistic 2.
        if (index.column() == TTrendTable::kIssue && kind() == form::TTrendCell::Stat)
            return FromAnsi(
                TTrendTable::StatTip(static_cast<form::TTrendStat>(index.row() - table_.DrawRows())));
        return {};
    default:
        return {};
    }
}

QVariant TTrendModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return FromAnsi(TTrendTable::Header(section));
    // Only digit columns, which belong to a place, carry a tip naming it.
    if (role == Qt::ToolTipRole && TTrendTable::PlaceOf(section) >= 0)
        return FromAnsi(TTrendTable::PlaceHeader(TTrendTable::PlaceOf(section)));
    return {};
}

QVariant TMissModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= table_.Rows())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    return role == Qt::DisplayRole ? FromAnsi(table_.Cell(index.row(), index.column())) : QVariant();
}

QVariant TMissModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections past the current columns answer nothing, since the columns change with the kind.
    if (orientation != Qt::Horizontal || section >= table_.Columns())
        return {};
    if (role == Qt::DisplayRole)
        return FromAnsi(table_.Header(section));
    if (role == Qt::ToolTipRole && !table_.HeaderTip(section).empty())
        return FromAnsi(table_.HeaderTip(section));
    return {};
}

QSize TBandHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The height is twice the larger of the default height and the font's height plus 6: a
    // 16-pixel font over a 20-pixel default gives 44.
    size.setHeight(2 * std::max(size.height(), fontMetrics().height() + 6));
    return size;
}

void TBandHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const int place = TTrendTable::PlaceOf(logicalIndex);
    if (place < 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The band's tint over the digit; the place's name goes over the whole
    // band once every section is painted.
    const int band = rect.height() / 2;
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), band),
                      ColourOf(TTrendTable::PlaceTint(place)));
    // The default section paint goes only in the lower half, under the band.
    QHeaderView::paintSection(painter, rect.adjusted(0, band, 0, 0), logicalIndex);
}

void TBandHeader::paintEvent(QPaintEvent *event)
{
    // The names are drawn after every section has been painted, so no section covers them.
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const int band = height() / 2;
    for (int place = 0; place < 3; ++place) {
        // Place p spans the ten columns from kDigits + 10p. A header that does not reach a place's
        // last column stops the loop.
        const int first = TTrendTable::kDigits + place * 10, last = first + 9;
        if (last >= count())
            break;
        // Viewport positions include the sideways scroll, so a band may lie partly or wholly out
        // of sight; bands wholly out of sight are skipped.
        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        const QRect area(left, 0, right - left, band);
        if (!area.intersects(viewport()->rect()))
            continue;
        // The name in the part of the band in sight, so that it stays
        // readable while the band scrolls by.
        const QRect seen = area.intersected(viewport()->rect());
        painter.setPen(ColourOf(TTrendTable::PlaceColour(place)));
        painter.drawText(seen, Qt::AlignCenter, FromAnsi(TTrendTable::PlaceHeader(place)));
        // A line under the band, and one at its right edge down to the header's bottom, separate
        // the places.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), QPoint(area.right(), height()));
    }
}

// Both this object and the overlay view are children of the table, so both are deleted with it.
TFrozenColumns::TFrozenColumns(QTableView *table, QHeaderView *header)
    : QObject(table), table_(table), frozen_(new QTableView(table))
{
    frozen_->setObjectName(table->objectName() + QStringLiteral("frozen"));
    frozen_->setHorizontalHeader(header);
    // Because the views share the model and the selection model, a row selected in either view is
    // selected in both.
    frozen_->setModel(table->model());
    frozen_->setSelectionModel(table->selectionModel());
    frozen_->setSelectionBehavior(table->selectionBehavior());
    frozen_->setSelectionMode(table->selectionMode());
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setSortIndicatorShown(table->horizontalHeader()->isSortIndicatorShown());
    frozen_->horizontalHeader()->setSectionsClickable(table->horizontalHeader()->sectionsClickable());
    // The digits slide under the frozen columns a pixel at a time.
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The table's viewport goes under the overlay, so the frozen columns hide the table's own
    // copies.
    table->viewport()->stackUnder(frozen_);

    // Scrolling is mirrored both ways. setValue with the value a slider already has emits nothing,
    // so the pair does not loop.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, table->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(table->verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Only a frozen column's resize matters. The overlay takes the new width and is placed again,
    // since its own width is the sum of the frozen widths.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < count_) {
            frozen_->setColumnWidth(column, size);
            Place();
        }
    });
    // A click on a frozen header is a click on the table's own.
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, table->horizontalHeader(),
            &QHeaderView::sectionClicked);
    // The filter lets the table's resizes and layout requests place the overlay again.
    table->installEventFilter(this);
    // Out of sight until it has columns to keep: a whole second table
    // painted for nothing would hold back the window's first sight.
    frozen_->hide();
}

void TFrozenColumns::SetColumns(int count)
{
    count_ = count;
    const int columns = table_->model()->columnCount();
    // Only what changes: each change lays the header out again.
    for (int column = 0; column < columns; ++column) {
        // Columns at or past count are hidden in the overlay: with count 2, only columns 0 and 1
        // show.
        if (frozen_->isColumnHidden(column) != (column >= count))
            frozen_->setColumnHidden(column, column >= count);
        if (column < count && frozen_->columnWidth(column) != table_->columnWidth(column))
            frozen_->setColumnWidth(column, table_->columnWidth(column));
    }
    frozen_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    Place();
}

bool TFrozenColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        Place();
    return QObject::eventFilter(watched, event);
}

void TFrozenColumns::Place()
{
    // The overlay's width is the sum of the frozen widths: columns of 60 and 40 pixels make it
    // 100.
    int width = 0;
    for (int column = 0; column < count_; ++column)
        width += table_->columnWidth(column);
    const int header = table_->horizontalHeader()->height();
    frozen_->horizontalHeader()->setFixedHeight(header);
    const int frame = table_->frameWidth();
    // The overlay sits inside the table's frame and is as tall as the header and the viewport
    // together. With no frozen column it is hidden.
    frozen_->setGeometry(frame, frame, width, header + table_->viewport()->height());
    frozen_->setVisible(count_ > 0);
}

} // namespace vostrel

// The trend window's two tables on Qt: the chart of the draws, each place's
// drawn digits in its colour under a band naming the place, and the miss
// table; both keep the columns that name a row in sight while the others
// scroll sideways.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include "form/trend/misstable.h"
#include "form/trend/trendtable.h"

namespace vostrel {

QColor ColourOf(form::TRgb rgb);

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
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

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
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const form::TMissTable &table_;
};

// The chart's header: two lines high, the upper one a band in each place's
// tint naming it over its ten digit columns, the digits under it.
class TBandHeader final : public QHeaderView {
public:
    explicit TBandHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
};

// The first columns of a table laid over it as a view of their own, which
// scrolls down with it and never sideways: the table's own copies of them
// slide under it.
class TFrozenColumns final : public QObject {
public:
    TFrozenColumns(QTableView *table, QHeaderView *header);
    QTableView *View() const { return frozen_; }
    // The columns kept in sight, their widths the table's.
    void SetColumns(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Place();

    QTableView *table_;
    QTableView *frozen_;
    int count_ = 0;
};

} // namespace vostrel

// The back-test's periods as Qt's table reads them: a thin model over the
// form's table, which holds the texts and the order.
#pragma once

#include <QAbstractTableModel>

#include "periodtable.h"

namespace vostrel {

class TBacktestModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TBacktestModel(const form::TPeriodTable &table, QObject *parent)
        : QAbstractTableModel(parent), table_(table)
    {
    }

    // The form's table has changed: its rows, or their order.
    void Reset();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const form::TPeriodTable &table_;
};

} // namespace vostrel

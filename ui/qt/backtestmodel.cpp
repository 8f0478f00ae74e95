/*
 * Presents form::TPeriodTable to Qt's views as a flat table: counts come from the table, and cells
 * and headers are its ANSI texts converted with FromAnsi.
 */
#include "backtestmodel.h"

#include "u_public.h"

namespace vostrel {

void TBacktestModel::Reset()
{
    // An empty begin/end pair makes attached views drop and reread everything, which covers both a
    // new row count and a new order.
    beginResetModel();
    endResetModel();
}

int TBacktestModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : table_.Rows();
}

int TBacktestModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : form::TPeriodTable::kColumns;
}

QVariant TBacktestModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= table_.Rows())
        return {};
    if (role == Qt::TextAlignmentRole)
        return form::TPeriodTable::Centred(index.column()) ? QVariant(Qt::AlignCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    return FromAnsi(table_.Cell(index.row(), index.column()));
}

QVariant TBacktestModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return FromAnsi(form::TPeriodTable::Header(section));
}

} // namespace vostrel

// A form's table as Qt's table view reads it: a thin model over the form's
// table, which holds the texts, the column widths and the order. The
// back-test's periods and the ledger's entries are both shown this way.
#pragma once

#include <QAbstractTableModel>

#include "u_public.h"

class QTableView;

namespace vostrel {

// Table is a form's table: Rows() and Cell(row, column), and the static
// kColumns, Header(column), Centred(column) and ColumnChars(column).
template <typename Table> class TTableModel final : public QAbstractTableModel {
public:
    TTableModel(const Table &table, QObject *parent) : QAbstractTableModel(parent), table_(table) {}

    // The form's table has changed: its rows, or their order.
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
        return parent.isValid() ? 0 : Table::kColumns;
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= table_.Rows())
            return {};
        if (role == Qt::TextAlignmentRole)
            return Table::Centred(index.column()) ? QVariant(Qt::AlignCenter) : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        return FromAnsi(table_.Cell(index.row(), index.column()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return FromAnsi(table_.Header(section));
    }

private:
    const Table &table_;
};

// A view over a form's table, set up as every such list: whole rows are
// chosen, nothing is edited, the header is clicked to sort, and each column
// is as wide as the form asks in digit widths. Row heights and column widths
// are fixed: measuring two million rows would cost more than a back-test.
QTableView *NewTableView(QAbstractTableModel *model, int (*columnChars)(int column), QWidget *parent);
template <typename Table> QTableView *NewTableView(TTableModel<Table> *model, QWidget *parent)
{
    return NewTableView(model, &Table::ColumnChars, parent);
}

// The header's arrow at the column the form sorts by.
void ShowSortIndicator(QTableView *view, int column, bool ascending);

} // namespace vostrel

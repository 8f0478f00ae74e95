/*
 * Builds the table views that the forms' models feed. NewTableView sets the selection, editing,
 * header and fixed sizes once for a model, and ShowSortIndicator moves the header's arrow to the
 * form's sort column.
 */
#include "tablemodel.h"

#include <QHeaderView>
#include <QTableView>

namespace vostrel {

QTableView *NewTableView(QAbstractTableModel *model, int (*columnChars)(int column), QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is one line high plus 6 pixels and never measured.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(false);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setSortIndicatorShown(true);
    const int digit = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < model->columnCount(); ++column)
        view->setColumnWidth(column, columnChars(column) * digit + 12);
    return view;
}

void ShowSortIndicator(QTableView *view, int column, bool ascending)
{
    view->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

} // namespace vostrel

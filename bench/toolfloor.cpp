#include "toolfloor.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

#include "form/kit/chartlayout.h"
#include "ui/qt/kit/backtestchart.h"

namespace vostrel::bench {

namespace {

// The program's chart painter with nothing to chart: its background alone.
class TBareChart final : public QWidget {
public:
    // WA_OpaquePaintEvent tells Qt that paintEvent covers every pixel, so Qt skips erasing the
    // background first.
    explicit TBareChart(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override { PaintChart(this, form::TChartLayout{}); }
};

// The copy gets an empty model that holds only the header labels, with zero rows and the same
// column count; a table with no model gets zero columns.
QTableView *BareTable(const QTableView &table, QWidget *parent)
{
    auto *bare = new QTableView(parent);
    const QAbstractItemModel *model = table.model();
    const int columns = model ? model->columnCount() : 0;
    auto *headers = new QStandardItemModel(0, columns, bare);
    for (int c = 0; c < columns; ++c)
        headers->setHeaderData(c, Qt::Horizontal, model->headerData(c, Qt::Horizontal));
    bare->setModel(headers);
    // Widths are set only after setModel, because the header's sections come from the model and
    // there are none to size before it.
    for (int c = 0; c < columns; ++c)
        bare->setColumnWidth(c, table.columnWidth(c));
    bare->verticalHeader()->setVisible(table.verticalHeader()->isVisible());
    bare->setSelectionBehavior(table.selectionBehavior());
    return bare;
}

// One widget of the same kind, or a plain one for a kind of the program's own.
QWidget *BareOf(const QWidget &widget, QWidget *parent)
{
    // Kinds are tried in turn and the first match wins; any kind not listed here, a plain QWidget
    // included, falls through to the bare chart.
    if (const auto *table = qobject_cast<const QTableView *>(&widget))
        return BareTable(*table, parent);
    if (const auto *box = qobject_cast<const QPlainTextEdit *>(&widget))
        return new QPlainTextEdit(box->toPlainText(), parent);
    if (const auto *box = qobject_cast<const QTextEdit *>(&widget))
        return new QTextEdit(box->toPlainText(), parent);
    if (const auto *field = qobject_cast<const QLineEdit *>(&widget))
        return new QLineEdit(field->text(), parent);
    if (const auto *radio = qobject_cast<const QRadioButton *>(&widget)) {
        auto *bare = new QRadioButton(radio->text(), parent);
        bare->setChecked(radio->isChecked());
        return bare;
    }
    if (const auto *check = qobject_cast<const QCheckBox *>(&widget)) {
        auto *bare = new QCheckBox(check->text(), parent);
        bare->setChecked(check->isChecked());
        return bare;
    }
    if (const auto *button = qobject_cast<const QPushButton *>(&widget))
        return new QPushButton(button->text(), parent);
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        auto *bare = new QLabel(label->text(), parent);
        bare->setWordWrap(label->wordWrap());
        bare->setAlignment(label->alignment());
        return bare;
    }
    if (const auto *spin = qobject_cast<const QSpinBox *>(&widget)) {
        auto *bare = new QSpinBox(parent);
        bare->setRange(spin->minimum(), spin->maximum());
        bare->setValue(spin->value());
        return bare;
    }
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(&widget)) {
        auto *bare = new QDoubleSpinBox(parent);
        bare->setRange(spin->minimum(), spin->maximum());
        bare->setValue(spin->value());
        return bare;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget)) {
        auto *bare = new QComboBox(parent);
        // Only item texts are copied, so the copy shows the first item whatever the original had
        // selected.
        for (int i = 0; i < combo->count(); ++i)
            bare->addItem(combo->itemText(i));
        return bare;
    }
    if (qobject_cast<const QProgressBar *>(&widget))
        return new QProgressBar(parent);
    if (const auto *group = qobject_cast<const QGroupBox *>(&widget))
        return new QGroupBox(group->title(), parent);
    return new TBareChart(parent);
}

} // namespace

QWidget *MakeFloor(const QWidget &window, QWidget *parent)
{
    // Qt::Window makes the floor a top-level window in its own frame, while parent still owns and
    // deletes it.
    auto *floor = new QWidget(parent, Qt::Window);
    floor->setWindowTitle(window.windowTitle());
    floor->setFont(window.font());
    floor->resize(window.size());
    // Only direct children are copied; widgets nested inside a container child are not.
    for (const QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue; // a dialog or tip of the window's own
        QWidget *bare = BareOf(*child, floor);
        bare->setGeometry(child->geometry());
        // isVisibleTo answers whether the child would show if window did, which works while window
        // itself is hidden.
        bare->setVisible(child->isVisibleTo(&window));
        bare->setEnabled(child->isEnabled());
    }
    return floor;
}

} // namespace vostrel::bench

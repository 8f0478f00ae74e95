/*
 * Serves the form's control view over widgets registered by id. Every read or write first looks
 * the widget up with Widget(id), which throws std::out_of_range for an id at or past the count
 * given at construction. It then narrows the widget with qobject_cast to the kinds that operation
 * understands, and does nothing, or returns a neutral value, for any other kind. Connect routes
 * each widget's own change signal to one callback carrying its id, with the window as the
 * connection's context. Refresh runs the hook stored by OnRefresh for that id before repainting.
 */
#include "qtcontrols.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QTextDocument>

#include "u_public.h"

namespace vostrel {

void TQtControls::Connect(const std::function<void(int control)> &fire)
{
    // Entries never filled by Add are null, and controls of kinds not tested below (labels,
    // tables, bars) get no connection at all.
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
        QWidget *widget = widgets_[i];
        // fire is copied into each lambda, so the caller's function object need not outlive this
        // call.
        const auto run = [fire, control = static_cast<int>(i)] { fire(control); };
        // QCheckBox is tested before QAbstractButton because it is one; a check box reports on
        // toggled, which fires for a change made in code by SetChecked too, while other buttons
        // report only on clicked.
        if (auto *check = qobject_cast<QCheckBox *>(widget))
            QObject::connect(check, &QCheckBox::toggled, window_, run);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            QObject::connect(button, &QAbstractButton::clicked, window_, run);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            QObject::connect(edit, &QLineEdit::textChanged, window_, run);
        else if (auto *spin = qobject_cast<QSpinBox *>(widget))
            QObject::connect(spin, &QSpinBox::valueChanged, window_, run);
        else if (auto *number = qobject_cast<QDoubleSpinBox *>(widget))
            QObject::connect(number, &QDoubleSpinBox::valueChanged, window_, run);
    }
}

std::string TQtControls::Text(int control) const
{
    // A multi-line text box is handled here; every other kind goes through its label below.
    if (const auto *box = qobject_cast<const QPlainTextEdit *>(Widget(control))) {
        // The box's text exactly as the user sees it. toPlainText() would turn
        // no-break spaces into blanks; only the paragraph marks need translating.
        QString text = box->document()->toRawText();
        // toRawText marks paragraph ends with U+2029 and soft breaks with U+2028; both become
        // '\n', so text set as "a\nb" reads back as "a\nb".
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        // Widgets that WidgetText does not know read as an empty string.
        return ToAnsi(text);
    }
    // A long text scrolls: its label sits in a scrolled area, which stands
    // for it in the window.
    return ToAnsi(WidgetText(LabelOf(Widget(control))).value_or(QString()));
}

void TQtControls::SetText(int control, std::string_view ansiText)
{
    // Any other kind is written through SetWidgetText, whose false for an unknown widget is
    // ignored.
    if (auto *box = qobject_cast<QPlainTextEdit *>(Widget(control)))
        box->setPlainText(FromAnsi(ansiText));
    else
        SetWidgetText(LabelOf(Widget(control)), FromAnsi(ansiText));
}

bool TQtControls::Checked(int control) const
{
    // False for a widget that is not a button, and for a null one.
    const auto *button = qobject_cast<const QAbstractButton *>(Widget(control));
    return button && button->isChecked();
}

void TQtControls::SetChecked(int control, bool checked)
{
    if (auto *button = qobject_cast<QAbstractButton *>(Widget(control)))
        button->setChecked(checked);
}

double TQtControls::Number(int control) const
{
    if (const auto *spin = qobject_cast<const QSpinBox *>(Widget(control)))
        return spin->value();
    if (const auto *number = qobject_cast<const QDoubleSpinBox *>(Widget(control)))
        return number->value();
    // Controls that are not spin boxes read as 0.
    return 0;
}

void TQtControls::SetNumber(int control, double value)
{
    // static_cast truncates toward zero: 2.9 becomes 2 and -2.9 becomes -2, and the spin box then
    // clamps to its range.
    if (auto *spin = qobject_cast<QSpinBox *>(Widget(control)))
        spin->setValue(static_cast<int>(value));
    else if (auto *number = qobject_cast<QDoubleSpinBox *>(Widget(control)))
        number->setValue(value);
}

void TQtControls::SetRange(int control, double minimum, double maximum)
{
    // Both ends are truncated the same way as SetNumber's value.
    if (auto *spin = qobject_cast<QSpinBox *>(Widget(control)))
        spin->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    else if (auto *number = qobject_cast<QDoubleSpinBox *>(Widget(control)))
        number->setRange(minimum, maximum);
}

void TQtControls::SetEnabled(int control, bool enabled)
{
    // The window keeps the focus itself rather than handing it on to the
    // next button, which Enter would then press; Esc still reaches it.
    QWidget *widget = Widget(control);
    // The focus is moved before disabling; disabled first, the widget would pass the focus on by
    // itself.
    if (!enabled && widget->hasFocus())
        window_->setFocus();
    widget->setEnabled(enabled);
}

void TQtControls::SetVisible(int control, bool visible)
{
    QWidget *widget = Widget(control);
    if (!visible && widget->hasFocus())
        window_->setFocus();
    widget->setVisible(visible);
}

void TQtControls::Focus(int control)
{
    Widget(control)->setFocus();
}

void TQtControls::SetHint(int control, std::string_view ansiText)
{
    Widget(control)->setToolTip(FromAnsi(ansiText));
}

void TQtControls::Refresh(int control)
{
    // An id with no hook, or one whose hook is empty, is only repainted.
    if (const auto &refresh = refreshes_.at(static_cast<std::size_t>(control)))
        refresh();
    Widget(control)->update();
}

int TQtControls::SelectedRow(int control) const
{
    // The row the player picked: current and selected. A row that is only
    // current (the table took the focus) was never chosen.
    const auto *table = qobject_cast<const QTableView *>(Widget(control));
    if (!table)
        return -1;
    // After SelectRow(-1) the current index stays but is no longer selected, so this returns -1.
    const QModelIndex current = table->selectionModel()->currentIndex();
    return current.isValid() && table->selectionModel()->isRowSelected(current.row()) ? current.row() : -1;
}

void TQtControls::SelectRow(int control, int row)
{
    auto *table = qobject_cast<QTableView *>(Widget(control));
    if (!table)
        return;
    // A negative row clears the selection and scrolls nowhere.
    if (row < 0) {
        table->clearSelection();
        return;
    }
    table->selectRow(row);
    // Scrolls to the row's first column so that the chosen row is in view.
    table->scrollTo(table->model()->index(row, 0));
}

void TQtControls::SetProgress(int control, int permille)
{
    // Without a size the bar only shows activity.
    auto *bar = qobject_cast<QProgressBar *>(Widget(control));
    if (!bar)
        return;
    // A range of 0 to 0 makes Qt draw a busy bar: -1 gives that, while 500 gives half of 0 to
    // 1000.
    bar->setRange(0, permille < 0 ? 0 : 1000);
    if (permille >= 0)
        bar->setValue(permille);
}

} // namespace vostrel

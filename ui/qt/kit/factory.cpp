#include "factory.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include "u_public.h"

namespace vostrel {

using form::TControlKind;

namespace {

// A line that names full paths, which a narrow window cannot show: the
// middle gives way, so that both ends stay in sight, and the whole line
// shows when the mouse rests on it. Its text stays the form's, whole.
class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                              Shown(), foregroundRole());
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QLabel::event(event);
        if (Shown() != text())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QString Shown() const
    {
        return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    }
};

QWidget *NewLabel(QWidget *window, const form::TControlEntry &entry, const QString &text)
{
    QLabel *label = entry.Has(form::kElided) ? new TElidedLabel(text, window) : new QLabel(text, window);
    label->setAlignment(Qt::AlignLeft | (entry.Has(form::kAtTop) ? Qt::AlignTop : Qt::AlignVCenter));
    // A long text takes more lines rather than losing its end.
    label->setWordWrap(entry.Has(form::kWraps));
    if (entry.Has(form::kScrolls))
        return NewScrolledSummary(label, window);
    return label;
}

// A whole number without words is a plain spin box; one with decimals, or
// a word for its least value, the number field the windows share.
QWidget *NewNumber(QWidget *window, const form::TNumberRange &range)
{
    if (range.decimals > 0 || *range.zeroText)
        return NewNumberField(range, window);
    auto *spin = new QSpinBox(window);
    // A range the form gives only later (the tolerance's) leaves Qt's own.
    if (range.maximum > range.minimum) {
        spin->setRange(static_cast<int>(range.minimum), static_cast<int>(range.maximum));
        spin->setSingleStep(static_cast<int>(range.step));
        spin->setValue(static_cast<int>(range.value));
    }
    spin->setSuffix(QString::fromUtf8(range.suffix));
    return spin;
}

// Radios standing together in a table are one group.
QRadioButton *NewRadio(QWidget *window, const TQtControls &controls, const form::TControlEntry &entry,
                       const QString &text)
{
    auto *radio = new QRadioButton(text, window);
    const int id = static_cast<int>(entry.id);
    auto *before = id > 0 ? qobject_cast<QRadioButton *>(controls.Widget(id - 1)) : nullptr;
    QButtonGroup *group = before && before->group() ? before->group() : new QButtonGroup(window);
    group->addButton(radio);
    return radio;
}

} // namespace

QWidget *MakeControl(QWidget *window, TQtControls &controls, const form::TControlEntry &entry,
                     const TOwnControl &own)
{
    const QString text = QString::fromUtf8(entry.text);
    QWidget *widget = own ? own(entry) : nullptr;
    if (!widget) {
        switch (entry.kind) {
        case TControlKind::Label:
            widget = NewLabel(window, entry, text);
            break;
        case TControlKind::Box: {
            auto *box = new QPlainTextEdit(text, window);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            box->setTabChangesFocus(true);
            widget = box;
            break;
        }
        case TControlKind::Field: {
            auto *edit = new QLineEdit(window);
            edit->setPlaceholderText(text);
            widget = edit;
            break;
        }
        case TControlKind::Number:
            widget = NewNumber(window, entry.range);
            break;
        case TControlKind::Check:
            widget = new QCheckBox(text, window);
            break;
        case TControlKind::Radio:
            widget = NewRadio(window, controls, entry, text);
            break;
        case TControlKind::Button: {
            auto *button = new QPushButton(text, window);
            button->setAutoDefault(true); // Enter on a focused button presses it
            button->setDefault(entry.Has(form::kDefault));
            widget = button;
            break;
        }
        case TControlKind::Progress: {
            auto *bar = new QProgressBar(window);
            bar->setRange(0, 1000);
            widget = bar;
            break;
        }
        case TControlKind::Chart:
        case TControlKind::Table:
            qFatal("the window makes its own %s", entry.name);
        }
    }
    if (auto *table = qobject_cast<QTableView *>(widget); table && entry.Has(form::kStretch))
        table->horizontalHeader()->setStretchLastSection(true);
    if (entry.Has(form::kHidden))
        widget->hide();
    widget->setObjectName(QLatin1String(entry.name));
    controls.Add(static_cast<int>(entry.id), widget);
    return widget;
}

} // namespace vostrel

/*
 * Extends QLineEdit for very long texts. Past kLongText characters it turns echo off and paints
 * the text itself, laying out only a stretch from firstShown_, with its own caret blink, scrolling
 * and hit-testing; below half the threshold it hands drawing back to QLineEdit. Large inserts and
 * removals set the whole text at once and emit textEdited themselves. Cursor and word steps are
 * judged on a kContext-wide stretch, so no step lays out the whole text. Text, selection and
 * cursor changes all restart the blink.
 */
#include "clickedit.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <limits>

namespace vostrel {

namespace {

// QLineEdit's own gap between the frame's contents and the text.
constexpr int kHorizontalMargin = 2;

// Control characters show as blanks, as QLineEdit shows them.
QString Shown(QString text)
{
    for (QChar &c : text) {
        // Each character is replaced one for one, so positions in the shown text stay those of the
        // real text.
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// A stretch of the text laid out as one unwrapped line.
class TLine {
public:
    TLine(const QString &text, const QFont &font, QPaintDevice *device) : layout_(Shown(text), font, device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout_.setTextOption(option);
        // Exactly one line is created; with NoWrap it holds the whole stretch, which line() and X
        // rely on.
        layout_.beginLayout();
        layout_.createLine();
        layout_.endLayout();
    }
    QTextLayout &layout() { return layout_; }
    QTextLine line() const { return layout_.lineAt(0); }
    // Pixel x of the cursor before the character at this index of the stretch.
    qreal X(int position) const { return line().cursorToX(position); }

private:
    QTextLayout layout_;
};

} // namespace

TClickEdit::TClickEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max()); // made for texts of any length
    connect(this, &QLineEdit::textChanged, this, &TClickEdit::FollowLength);
    connect(this, &QLineEdit::selectionChanged, this, &TClickEdit::RestartBlink);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TClickEdit::RestartBlink);
}

TClickEdit::~TClickEdit() = default;

void TClickEdit::FollowLength()
{
    UseLength(text().size());
}

// Half the threshold back to QLineEdit's own drawing, so that typing around
// the threshold does not switch on every key.
void TClickEdit::UseLength(qsizetype length)
{
    // With a threshold of 1000, for instance, own drawing starts at 1001 characters and ends only
    // below 500.
    if (!drawsItself_ && length > kLongText) {
        // Without echo QLineEdit lays out an empty line; the text stays its own.
        ownHints_ = inputMethodHints();
        drawsItself_ = true;
        setEchoMode(QLineEdit::NoEcho);
        setInputMethodHints(ownHints_); // the text is not secret
        // The view starts at the text's start; ScrollToCaret moves it to the caret on the next
        // paint.
        firstShown_ = 0;
    } else if (drawsItself_ && length < kLongText / 2) {
        drawsItself_ = false;
        // Composing text and the blink timer belong to the own drawing only.
        preedit_.clear();
        blink_.stop();
        setEchoMode(QLineEdit::Normal);
        setInputMethodHints(ownHints_);
    }
    RestartBlink();
}

void TClickEdit::InsertText(const QString &inserted)
{
    if (isReadOnly())
        return;
    // start..end is the selection, or an empty range at the cursor.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : start;
    // Small edits keep QLineEdit's undo; it would record a large one character
    // by character.
    if (end - start + inserted.size() < kLongText) {
        insert(inserted);
        return;
    }
    // The new text is prefix, insert and suffix: "abcdef" with "cd" selected (2..4) and "XY"
    // inserted gives "abXYef" with the cursor at 4.
    const QString old = text();
    QString changed;
    changed.reserve(old.size() - (end - start) + inserted.size());
    changed.append(QStringView(old).left(start)).append(inserted).append(QStringView(old).mid(end));
    // The larger of the old and new lengths decides, so a text that is long either before or after
    // the edit is drawn here while setText runs.
    UseLength(std::max(changed.size(), old.size())); // before QLineEdit sees the text
    setText(changed);
    setCursorPosition(start + static_cast<int>(inserted.size()));
    // setText does not emit textEdited, so it is sent here as a typed edit would send it.
    emit textEdited(text());
}

void TClickEdit::RemoveRange(int start, int end)
{
    if (isReadOnly() || start >= end)
        return;
    // Small ranges are removed through a selection and del(), which QLineEdit's undo records.
    if (end - start < kLongText) {
        setSelection(start, end - start);
        del();
        return;
    }
    QString changed = text();
    changed.remove(start, end - start);
    // setText clears QLineEdit's undo history, so a large removal cannot be undone.
    setText(changed);
    setCursorPosition(start);
    emit textEdited(text());
}

void TClickEdit::PasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    // An empty clipboard still deletes a selection; with no selection and nothing to paste nothing
    // happens.
    if (!clip.isEmpty() || hasSelectedText())
        InsertText(clip);
}

void TClickEdit::CopySelection(QClipboard::Mode mode) const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText(), mode);
}

int TClickEdit::Anchor() const
{
    if (!hasSelectedText())
        return cursorPosition();
    // The anchor is the end of the selection the cursor is not on.
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

void TClickEdit::MoveTo(int position, bool extend)
{
    if (extend) {
        const int anchor = Anchor();
        // setSelection takes a signed length, so a position before the anchor selects backwards,
        // leaving the cursor at position.
        setSelection(anchor, position - anchor);
    } else {
        deselect();
        setCursorPosition(position);
    }
}

// Steps over a character (a whole cluster) or a word, judged on the stretch
// around the position only.
int TClickEdit::NextPosition(int position, bool word) const
{
    const QString all = text();
    // If kContext were 50, position 120 in a 1000-character text would lay out 70..170, step from
    // 50 within it and add 70 back.
    const int base = std::max(0, position - kContext);
    const int end = std::min(static_cast<int>(all.size()), position + kContext);
    QTextLayout layout(all.mid(base, end - base));
    return base + layout.nextCursorPosition(position - base,
                                            word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

int TClickEdit::PreviousPosition(int position, bool word) const
{
    // Mirrors NextPosition on the same stretch, stepping left.
    const QString all = text();
    const int base = std::max(0, position - kContext);
    const int end = std::min(static_cast<int>(all.size()), position + kContext);
    QTextLayout layout(all.mid(base, end - base));
    return base + layout.previousCursorPosition(position - base,
                                                word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

// Where QLineEdit would put the text: the frame's contents less the margins.
QRect TClickEdit::TextRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins());
    return r.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

// The first index from which the text up to end fits into width.
int TClickEdit::FirstToFit(int end, int width) const
{
    // Only the kContext characters before end are measured; when all of them fit, base is returned
    // even if earlier characters would fit too.
    const int base = std::max(0, end - kContext);
    TLine line(text().mid(base, end - base), font(), const_cast<TClickEdit *>(this));
    const qreal right = line.X(end - base);
    if (right <= width)
        return base;
    // xToCursor gives the position nearest the cut at right - width; one left of the cut is moved
    // on by a cluster, so no character sticks out on the left. With right 300 and width 100 the
    // cut is at 200, and a position found at 195 moves to the next one.
    int first = line.line().xToCursor(right - width, QTextLine::CursorBetweenCharacters);
    if (line.X(first) < right - width)
        first = line.layout().nextCursorPosition(first);
    return base + first;
}

void TClickEdit::ScrollToCaret(int width) const
{
    const int length = static_cast<int>(text().size());
    const int cursor = cursorPosition();
    width = std::max(1, width - 1); // room for the caret at the right edge
    firstShown_ = std::clamp(firstShown_, 0, length);
    // A caret left of the view pulls the view back to it; a caret more than kContext past the
    // start, or past the right edge, puts the view's right edge at the caret.
    if (cursor < firstShown_)
        firstShown_ = cursor;
    else if (cursor - firstShown_ > kContext || FirstToFit(cursor, width) > firstShown_)
        firstShown_ = FirstToFit(cursor, width);
    // No empty room on the right while text is hidden on the left.
    firstShown_ = std::min(firstShown_, FirstToFit(length, width));
}

int TClickEdit::PositionAt(const QPoint &point) const
{
    if (!drawsItself_)
        return const_cast<TClickEdit *>(this)->cursorPositionAt(point);
    const QRect r = TextRect();
    if (point.x() < r.left() && firstShown_ > 0)
        return PreviousPosition(firstShown_, false); // dragging out scrolls
    const QString all = text();
    // The same bounded stretch paintEvent lays out is hit-tested, measured from the text rect's
    // left edge.
    const int end = std::min(static_cast<int>(all.size()), firstShown_ + kContext + r.width());
    TLine line(all.mid(firstShown_, end - firstShown_), font(), const_cast<TClickEdit *>(this));
    return firstShown_ + line.line().xToCursor(point.x() - r.left());
}

QRect TClickEdit::CaretRect() const
{
    const QRect r = TextRect();
    // Scrolls first, so the caret sits in the same view paintEvent draws.
    ScrollToCaret(r.width());
    const QString all = text();
    const int cursor = cursorPosition();
    TLine line(all.mid(firstShown_, cursor - firstShown_), font(), const_cast<TClickEdit *>(this));
    // (height - line height + 1) / 2 centres one text line, rounding up: a 20-pixel rect and a
    // 15-pixel font give an offset of 3, as in paintEvent.
    const int top = r.top() + (r.height() - fontMetrics().height() + 1) / 2;
    return QRect(r.left() + qRound(line.X(cursor - firstShown_)), top, 1, fontMetrics().height());
}

void TClickEdit::RestartBlink()
{
    caretOn_ = true;
    // Half the flash time, since each tick toggles the caret; a flash time of 0 leaves the caret
    // steadily on.
    const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (drawsItself_ && hasFocus() && period > 0)
        blink_.start(period, this);
    else
        blink_.stop();
    if (drawsItself_)
        update();
}

void TClickEdit::timerEvent(QTimerEvent *event)
{
    // Other timers, QLineEdit's own, go on to the base class.
    if (event->timerId() != blink_.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    caretOn_ = !caretOn_;
    update();
}

void TClickEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    RestartBlink();
}

void TClickEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Repaints without the caret now that focus is gone.
    blink_.stop();
    update();
}

void TClickEdit::paintEvent(QPaintEvent *event)
{
    if (!drawsItself_) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // The frame is drawn by the style, as QLineEdit draws it.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect r = TextRect();
    ScrollToCaret(r.width());
    const QString all = text();
    const int first = firstShown_;
    const int end = std::min(static_cast<int>(all.size()), first + kContext + r.width());
    QString shown = all.mid(first, end - first);
    // Caret and selection are made relative to the shown stretch and clamped into it, so a
    // selection running past it is cut at the stretch's edges.
    const int caret = std::clamp(cursorPosition() - first, 0, static_cast<int>(shown.size()));
    QList<QTextLayout::FormatRange> formats;
    if (hasSelectedText()) {
        const int from = std::clamp(selectionStart() - first, 0, static_cast<int>(shown.size()));
        const int to = std::clamp(selectionEnd() - first, 0, static_cast<int>(shown.size()));
        QTextLayout::FormatRange selection{from, to - from, {}};
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        formats << selection;
    }
    if (!preedit_.isEmpty()) {
        // Composing input is inserted at the caret only for display and underlined; text() never
        // holds it.
        shown.insert(caret, preedit_);
        QTextLayout::FormatRange composing{caret, static_cast<int>(preedit_.size()), {}};
        composing.format.setFontUnderline(true);
        formats << composing;
    }
    TLine line(shown, font(), this);
    const QPointF origin(r.left(), r.top() + (r.height() - fontMetrics().height() + 1) / 2);
    // Like QLineEdit, the text may run into the margin on either side.
    const QRect clip = r.adjusted(-kHorizontalMargin, 0, kHorizontalMargin, 0);
    painter.setClipRect(clip);
    painter.setPen(palette().color(QPalette::Text));
    line.layout().draw(&painter, origin, formats, clip);

    const bool caretWithSelection = style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this);
    // The caret goes after any composing text, and only when focused, in its on phase, editable,
    // and either with no selection or with a style that shows the caret beside a selection.
    if (hasFocus() && caretOn_ && !isReadOnly() && (caretWithSelection || !hasSelectedText()))
        line.layout().drawCursor(&painter, origin, caret + static_cast<int>(preedit_.size()),
                                 style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
}

} // namespace vostrel

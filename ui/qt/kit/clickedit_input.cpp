// The field's keyboard, mouse, drag and drop, context menu and input method
// handling: QLineEdit's own where it draws the text, the field's where the
// text is long.
#include "clickedit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <memory>

namespace vostrel {

// The editing keys that QLineEdit would carry out on its own (empty) layout.
bool TClickEdit::EditLongText(QKeyEvent *event)
{
    const int cursor = cursorPosition();
    const int length = static_cast<int>(text().size());
    const int selStart = hasSelectedText() ? selectionStart() : cursor;
    const int selEnd = hasSelectedText() ? selectionEnd() : cursor;
    struct TMove {
        QKeySequence::StandardKey key;
        int position;
        bool extend;
    };
    const TMove moves[] = {
        {QKeySequence::MoveToNextChar, NextPosition(cursor, false), false},
        {QKeySequence::MoveToPreviousChar, PreviousPosition(cursor, false), false},
        {QKeySequence::SelectNextChar, NextPosition(cursor, false), true},
        {QKeySequence::SelectPreviousChar, PreviousPosition(cursor, false), true},
        {QKeySequence::MoveToNextWord, NextPosition(cursor, true), false},
        {QKeySequence::MoveToPreviousWord, PreviousPosition(cursor, true), false},
        {QKeySequence::SelectNextWord, NextPosition(cursor, true), true},
        {QKeySequence::SelectPreviousWord, PreviousPosition(cursor, true), true},
        {QKeySequence::MoveToStartOfLine, 0, false},
        {QKeySequence::MoveToStartOfBlock, 0, false},
        {QKeySequence::MoveToStartOfDocument, 0, false},
        {QKeySequence::SelectStartOfLine, 0, true},
        {QKeySequence::SelectStartOfBlock, 0, true},
        {QKeySequence::SelectStartOfDocument, 0, true},
        {QKeySequence::MoveToEndOfLine, length, false},
        {QKeySequence::MoveToEndOfBlock, length, false},
        {QKeySequence::MoveToEndOfDocument, length, false},
        {QKeySequence::SelectEndOfLine, length, true},
        {QKeySequence::SelectEndOfBlock, length, true},
        {QKeySequence::SelectEndOfDocument, length, true},
    };
    // Moves are checked first and take the first entry whose standard key the event matches, so a
    // platform that binds one chord to several keys (line end and block end, say) gets the same
    // target either way.
    for (const TMove &move : moves) {
        if (event->matches(move.key)) {
            MoveTo(move.position, move.extend);
            return true;
        }
    }
    // Comparing the event with a QKeySequence::StandardKey is Qt's shorthand for matches(); each
    // branch below handles the key without QLineEdit's layout and reports it handled.
    if (event == QKeySequence::SelectAll)
        selectAll();
    else if (event == QKeySequence::Copy)
        CopySelection(QClipboard::Clipboard);
    else if (event == QKeySequence::Cut) {
        // Cut copies only in an editable field; the removal is still handed to RemoveRange, which
        // decides what a read-only field allows.
        if (!isReadOnly())
            CopySelection(QClipboard::Clipboard);
        // With no selection, selStart and selEnd both equal the cursor, so Cut with nothing
        // selected asks for an empty range.
        RemoveRange(selStart, selEnd);
    } else if (event == QKeySequence::Delete)
        RemoveRange(selStart, hasSelectedText() ? selEnd : NextPosition(cursor, false));
    else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        RemoveRange(hasSelectedText() ? selStart : PreviousPosition(cursor, false), selEnd);
    else if (event == QKeySequence::DeleteStartOfWord)
        RemoveRange(hasSelectedText() ? selStart : PreviousPosition(cursor, true), selEnd);
    else if (event == QKeySequence::DeleteEndOfWord)
        RemoveRange(selStart, hasSelectedText() ? selEnd : NextPosition(cursor, true));
    else if (event == QKeySequence::DeleteEndOfLine)
        RemoveRange(selStart, length);
    else {
        // Typing over a huge selection: remove it in one step first.
        const QString typed = event->text();
        // Only a printable first character counts as typing. After the one-step removal the
        // function still returns false, so QLineEdit inserts the character: with kLongText at
        // 16384, a 20000-character selection goes at once, not through QLineEdit's replacement.
        if (!typed.isEmpty() && typed.front().isPrint() && selEnd - selStart >= kLongText)
            RemoveRange(selStart, selEnd);
        return false;
    }
    return true;
}

void TClickEdit::keyPressEvent(QKeyEvent *event)
{
    // Paste is taken over whether or not the field draws itself, because a short text can become
    // long by pasting, and PasteFrom then sets it in one step.
    if (event == QKeySequence::Paste) {
        PasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    // A key EditLongText does not handle, such as plain typing, still reaches QLineEdit, which
    // edits the stored text.
    if (drawsItself_ && EditLongText(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TClickEdit::mousePressEvent(QMouseEvent *event)
{
    // Only the left and middle buttons move the caret here; a right press goes to QLineEdit as
    // before, and the context menu comes from contextMenuEvent.
    const bool placesCaret = event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton;
    if (!drawsItself_ || !placesCaret) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    // Shift extends only with the left button; a middle press just places the caret before the
    // middle-button paste on release.
    const bool extend = event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier);
    MoveTo(PositionAt(event->position().toPoint()), extend);
    event->accept();
}

void TClickEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!drawsItself_) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    // Dragging with the left button held extends the selection from the anchor set at the press; a
    // move with no button held changes nothing.
    if (event->buttons() & Qt::LeftButton)
        MoveTo(PositionAt(event->position().toPoint()), true);
    event->accept();
}

void TClickEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!drawsItself_ || event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer, without the blanks after it.
    const QString all = text();
    const int at = PositionAt(event->position().toPoint());
    // Searching back from one past the pointer makes a double-click on a word's first character
    // select that word, not the one before it; the min keeps the start within the text.
    const int start = PreviousPosition(std::min(at + 1, static_cast<int>(all.size())), true);
    int end = NextPosition(start, true);
    // The trim stops at the pointer, so a double-click on a blank keeps that blank, and it stops
    // at start, so a run of blanks is never emptied.
    while (end > at && end > start && all.at(end - 1).isSpace())
        --end;
    setSelection(start, end - start);
    event->accept();
}

void TClickEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // Only platforms with a selection clipboard, such as X11, get the middle-button paste and the
    // copy on release.
    const bool selectionClipboard = QGuiApplication::clipboard()->supportsSelection();
    if (event->button() == Qt::MiddleButton && selectionClipboard && !isReadOnly()) {
        // The X11 middle-button paste, which can be as large as any other.
        deselect();
        PasteFrom(QClipboard::Selection);
        event->accept();
    } else if (drawsItself_ && event->button() == Qt::LeftButton) {
        // As QLineEdit does on such platforms, the mouse selection just made is copied to the
        // selection clipboard when the left button is released.
        if (selectionClipboard)
            CopySelection(QClipboard::Selection);
        event->accept();
    } else {
        QLineEdit::mouseReleaseEvent(event);
    }
    // The click is reported after the release is handled, in both modes, and only when the release
    // falls inside the field, so a drag that ends outside it is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// QLineEdit's menu, its texts translated as Qt's own, with Paste (and, for a
// long text, Cut and Copy) carried out by the field.
void TClickEdit::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // Menu texts may carry a shortcut after a tab; only the part before it is compared.
    const auto label = [](const QAction *action) { return action->text().section(QLatin1Char('\t'), 0, 0); };
    const auto take = [this](QAction *action, auto handler) {
        // QLineEdit's own handler is removed first, so the action runs only the field's code, not
        // both.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, handler);
    };
    for (QAction *action : menu->actions()) {
        // Each label is compared with QLineEdit's translation of its own menu text, so the match
        // holds in any language Qt translates.
        if (label(action) == QLineEdit::tr("&Paste")) {
            take(action, [this] { PasteFrom(QClipboard::Clipboard); });
        } else if (drawsItself_ && label(action) == QLineEdit::tr("Cu&t")) {
            action->setEnabled(hasSelectedText() && !isReadOnly());
            take(action, [this] {
                CopySelection(QClipboard::Clipboard);
                RemoveRange(selectionStart(), selectionEnd());
            });
        } else if (drawsItself_ && label(action) == QLineEdit::tr("Delete")) {
            take(action, [this] { RemoveRange(selectionStart(), selectionEnd()); });
        } else if (drawsItself_ && label(action) == QLineEdit::tr("&Copy")) {
            action->setEnabled(hasSelectedText());
            take(action, [this] { CopySelection(QClipboard::Clipboard); });
        }
    }
    // exec blocks until the menu closes; the unique_ptr then deletes the menu and its actions.
    menu->exec(event->globalPos());
}

void TClickEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!drawsItself_) {
        QLineEdit::dragMoveEvent(event);
        return;
    }
    // Only text can be dropped, and only into an editable field; the caret follows the pointer to
    // show where the text will go.
    if (!isReadOnly() && event->mimeData()->hasText()) {
        event->acceptProposedAction();
        deselect();
        setCursorPosition(PositionAt(event->position().toPoint()));
    }
}

void TClickEdit::dropEvent(QDropEvent *event)
{
    const QString dropped = event->mimeData()->text();
    // A short field keeps QLineEdit's drop unless the result reaches kLongText: 10000 characters
    // plus a 7000-character drop makes 17000, at least 16384, so the field inserts it itself.
    if (isReadOnly() || dropped.isNull() || (!drawsItself_ && text().size() + dropped.size() < kLongText)) {
        QLineEdit::dropEvent(event);
        return;
    }
    deselect();
    setCursorPosition(PositionAt(event->position().toPoint()));
    InsertText(dropped);
    event->acceptProposedAction();
}

// QLineEdit would place the composed text on its own empty layout; here it
// is drawn at the caret, and only the commit changes the text.
void TClickEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!drawsItself_) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // A read-only field ignores the event, so the input method knows nothing was taken.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    if (event->replacementLength() > 0) {
        // The replacement start is relative to the caret and may be negative; it is clamped so it
        // never falls before the text's start.
        const int start = std::max(0, cursorPosition() + event->replacementStart());
        setSelection(start, event->replacementLength());
    }
    // An empty commit with a selection still goes through InsertText, so the replaced range is
    // removed.
    if (!event->commitString().isEmpty() || hasSelectedText())
        InsertText(event->commitString());
    preedit_ = event->preeditString();
    update();
    event->accept();
}

// An input method is told about the text around the caret only, never the
// whole of a long text.
QVariant TClickEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!drawsItself_)
        return QLineEdit::inputMethodQuery(query);
    const QString all = text();
    const int cursor = cursorPosition();
    // The window spans kContext characters each side of the caret: a caret at 1000 in a longer
    // text gives base 744 and end 1256, so the input method sees caret 256.
    const int base = std::max(0, cursor - kContext);
    const int end = std::min(static_cast<int>(all.size()), cursor + kContext);
    // Positions outside the window are pinned to its edge: an anchor at 100 with base 744 becomes
    // 0.
    const auto inWindow = [&](int position) { return std::clamp(position, base, end) - base; };
    switch (query) {
    case Qt::ImSurroundingText:
        return all.mid(base, end - base);
    case Qt::ImCursorPosition:
        return cursor - base;
    case Qt::ImAnchorPosition:
        return inWindow(Anchor());
    case Qt::ImCurrentSelection:
        // Only the part of the selection inside the window is reported, keeping the reply as small
        // as the surrounding text.
        return hasSelectedText() ? all.mid(inWindow(selectionStart()) + base,
                                           inWindow(selectionEnd()) - inWindow(selectionStart()))
                                 : QString();
    case Qt::ImTextBeforeCursor:
        return all.mid(base, cursor - base);
    case Qt::ImTextAfterCursor:
        return all.mid(cursor, end - cursor);
    case Qt::ImCursorRectangle:
        return CaretRect();
    default:
        return QLineEdit::inputMethodQuery(query);
    }
}

} // namespace vostrel

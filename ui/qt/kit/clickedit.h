// The single-line fields of the window.
#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QLineEdit>

namespace vostrel {

// A QLineEdit that reports a mouse click, as the draw, kill-pair and banker
// fields need (a click empties them, moving in with Tab does not), and that
// stays quick with a text of many megabytes.
//
// QLineEdit lays out its whole text as one line on every change and walks
// that line on every paint, the blinking caret's included; it also records one
// undo step per pasted character. Past kLongText characters the field
// therefore keeps the text in QLineEdit (text(), setText(), selection and
// signals work as ever) but hides it from QLineEdit's layout and draws, hit
// tests and moves through only the part around the caret itself. A paste that
// makes the text that long replaces it in one step, without per-character
// undo.
class TClickEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr qsizetype kLongText = 1 << 14;

    explicit TClickEdit(QWidget *parent = nullptr);
    ~TClickEdit() override;

    // Whether the field draws the text itself (the text is long).
    bool DrawsItself() const { return drawsItself_; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    using QLineEdit::inputMethodQuery;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Characters laid out beyond what the field can show, and told to an input
    // method: enough for a caret step, a word step or a scroll without ever
    // touching the rest of the text.
    static constexpr int kContext = 256;

    void FollowLength();
    void UseLength(qsizetype length);
    void RemoveRange(int start, int end);
    void InsertText(const QString &text);
    void PasteFrom(QClipboard::Mode mode);
    void CopySelection(QClipboard::Mode mode) const;
    bool EditLongText(QKeyEvent *event);
    void MoveTo(int position, bool extend);
    int Anchor() const;
    int NextPosition(int position, bool word) const;
    int PreviousPosition(int position, bool word) const;
    int PositionAt(const QPoint &point) const;
    QRect TextRect() const;
    QRect CaretRect() const;
    void ScrollToCaret(int width) const;
    int FirstToFit(int end, int width) const;
    void RestartBlink();

    bool drawsItself_ = false;
    Qt::InputMethodHints ownHints_;
    QString preedit_;            // what an input method composes, not yet committed
    mutable int firstShown_ = 0; // the index of the leftmost character shown
    bool caretOn_ = true;
    QBasicTimer blink_;
};

} // namespace vostrel

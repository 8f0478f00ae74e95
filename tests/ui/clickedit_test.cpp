// The single-line field with a text too long for QLineEdit's own layout: it
// must edit, paste, copy, draw and report clicks as a plain QLineEdit does.
#include <QClipboard>
#include <QSignalSpy>
#include <QStyleHints>

#include <memory>

#include "ui/qt/kit/clickedit.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

// Words and blanks, long enough for the field to draw itself, with a
// different word near the middle so that positions are told apart.
QString LongText()
{
    // Grows by whole 11-character chunks, so the length ends up to 10 characters past kLongText +
    // 4000. The inserted word makes positions 10000 to 10005 unique, and the tests' position 10003
    // falls three characters into it.
    QString text;
    while (text.size() < TClickEdit::kLongText + 4000)
        text += QStringLiteral("ab cd  efg ");
    text.insert(10000, QStringLiteral("MIDDLE"));
    return text;
}

} // namespace

class ClickEditTest : public QObject {
    Q_OBJECT

private:
    // Owns both fields as children; resetting it in cleanup deletes them.
    std::unique_ptr<QWidget> host;
    TClickEdit *field = nullptr;
    QLineEdit *plain = nullptr; // QLineEdit's own behaviour, for comparison

    // Puts both fields into the same state. A negative selection length selects leftwards from the
    // cursor, and zero means no selection.
    void setBoth(const QString &text, int cursor, int selection = 0)
    {
        for (QLineEdit *edit : {static_cast<QLineEdit *>(field), plain}) {
            edit->setText(text);
            edit->setCursorPosition(cursor);
            if (selection)
                edit->setSelection(cursor, selection);
        }
    }

private slots:
    void init()
    {
        host = std::make_unique<QWidget>();
        field = new TClickEdit(host.get());
        plain = new QLineEdit(host.get());
        // Both fields get the same size so their grabbed images can be compared pixel for pixel.
        field->setGeometry(0, 0, 73, 21);
        plain->setGeometry(0, 30, 73, 21);
        host->show();
        // Waits until the window is active so focus and key events reach the fields.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
    }

    void cleanup() { host.reset(); }

    void switchesWithTheLength()
    {
        // Exactly kLongText characters still uses QLineEdit's own drawing; one more character
        // switches it.
        field->setText(QString(TClickEdit::kLongText, QLatin1Char('1')));
        QVERIFY(!field->DrawsItself());
        field->insert(QStringLiteral("2"));
        QVERIFY(field->DrawsItself());
        // While it draws itself, QLineEdit's own text rendering is suppressed with NoEcho.
        QCOMPARE(field->echoMode(), QLineEdit::NoEcho);
        // A little shorter is not enough: typing at the threshold must not flip.
        field->backspace();
        QVERIFY(field->DrawsItself());
        // Setting a short text switches back to normal echo and leaves the displayed text intact.
        field->setText(QStringLiteral("12"));
        QVERIFY(!field->DrawsItself());
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        QCOMPARE(field->displayText(), QStringLiteral("12"));
    }

    void editingKeysActAsInQLineEdit_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // mid sits three characters into the inserted word, and end is one past the last
        // character.
        const int mid = 10003, end = static_cast<int>(LongText().size());
        const auto row = [](const char *name, int cursor, int selection, int key,
                            int modifiers = Qt::NoModifier) {
            QTest::newRow(name) << cursor << selection << key << modifiers;
        };
        row("right", mid, 0, Qt::Key_Right);
        row("left", mid, 0, Qt::Key_Left);
        row("left at the start", 0, 0, Qt::Key_Left);
        row("right at the end", end, 0, Qt::Key_Right);
        row("shift right", mid, 0, Qt::Key_Right, Qt::ShiftModifier);
        row("shift left extends a selection", mid, -4, Qt::Key_Left, Qt::ShiftModifier);
        row("shift right shrinks a backward selection", mid, -4, Qt::Key_Right, Qt::ShiftModifier);
        row("left from a selection", mid, 5, Qt::Key_Left);
        row("right from a selection", mid, 5, Qt::Key_Right);
        row("word right", mid, 0, Qt::Key_Right, Qt::ControlModifier);
        row("word left", mid, 0, Qt::Key_Left, Qt::ControlModifier);
        row("select word right", mid, 0, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        row("home", mid, 0, Qt::Key_Home);
        row("end", mid, 0, Qt::Key_End);
        row("select to home", mid, 0, Qt::Key_Home, Qt::ShiftModifier);
        row("select to end", mid, 0, Qt::Key_End, Qt::ShiftModifier);
        row("delete", mid, 0, Qt::Key_Delete);
        row("delete at the end", end, 0, Qt::Key_Delete);
        row("delete a selection", mid, 7, Qt::Key_Delete);
        row("backspace", mid, 0, Qt::Key_Backspace);
        row("backspace at the start", 0, 0, Qt::Key_Backspace);
        row("backspace a selection", mid, -7, Qt::Key_Backspace);
        row("delete the word before", mid, 0, Qt::Key_Backspace, Qt::ControlModifier);
        row("delete the word after", mid, 0, Qt::Key_Delete, Qt::ControlModifier);
        row("select all", mid, 0, Qt::Key_A, Qt::ControlModifier);
        row("type", mid, 0, Qt::Key_X);
        row("type over a selection", mid, 9, Qt::Key_X);
        // Selects from the end back to position 3, so deleting leaves three characters.
        row("delete nearly everything", end, -(end - 3), Qt::Key_Delete);
        row("type over everything", 0, end, Qt::Key_X);
    }

    void editingKeysActAsInQLineEdit()
    {
        QFETCH(int, cursor);
        QFETCH(int, selection);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        setBoth(LongText(), cursor, selection);
        // Confirms the field is on its self-drawn path, the one being compared with QLineEdit.
        QVERIFY(field->DrawsItself());
        // Taken before the focus moves on, which clears the selection.
        struct TState {
            QString text;
            int cursor, selectionStart, selectionLength;
        };
        QList<TState> after;
        for (QLineEdit *edit : {static_cast<QLineEdit *>(field), plain}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            after.append(
                {edit->text(), edit->cursorPosition(), edit->selectionStart(), edit->selectionLength()});
        }
        // QCOMPARE would print both multi-kilobyte texts on a mismatch; comparing sizes first
        // reports a difference compactly, then plain equality confirms the content.
        QCOMPARE(after[0].text.size(), after[1].text.size());
        QVERIFY(after[0].text == after[1].text);
        QCOMPARE(after[0].cursor, after[1].cursor);
        QCOMPARE(after[0].selectionStart, after[1].selectionStart);
        QCOMPARE(after[0].selectionLength, after[1].selectionLength);
    }

    // Every code unit arrives, whichever way the text grows or shrinks.
    void pasteKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("drawsItself");
        // Each unit holds a line break, a tab, a NUL, a character taking two UTF-16 code units and
        // a CJK character, 13 code units in all; repeated 200000 times it makes 2,600,000.
        QString mixed = QStringLiteral("12\n34\t\0005😀6 杀");
        mixed = mixed.repeated(200000);
        QTest::newRow("megabytes into an empty field") << QString() << 0 << 0 << mixed << true;
        QTest::newRow("megabytes into the middle") << QStringLiteral("abcdef") << 3 << 0 << mixed << true;
        QTest::newRow("megabytes over a selection") << QStringLiteral("abcdef") << 1 << 4 << mixed << true;
        QTest::newRow("a little into a long text")
            << LongText() << 10003 << 0 << QStringLiteral("X\nY") << true;
        // Pasting two characters over the whole long text leaves a short text, so the field
        // returns to QLineEdit's own drawing.
        QTest::newRow("a little over all of a long text")
            << LongText() << 0 << int(LongText().size()) << QStringLiteral("12") << false;
    }

    void pasteKeepsEveryCharacter()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(int, selection);
        QFETCH(QString, clip);
        QFETCH(bool, drawsItself);
        field->setText(before);
        field->setCursorPosition(cursor);
        if (selection)
            field->setSelection(cursor, selection);
        QSignalSpy edited(field, &QLineEdit::textEdited);
        QGuiApplication::clipboard()->setText(clip);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

        // Every row's selection is zero or positive, so the text after the paste is the part
        // before the cursor, then the clip, then the rest past the selection.
        const QString expected = before.left(cursor) + clip + before.mid(cursor + selection);
        QCOMPARE(field->text().size(), expected.size());
        QVERIFY(field->text() == expected);
        // The cursor lands right after the pasted text, at cursor plus the clip's length.
        QCOMPARE(field->cursorPosition(), cursor + clip.size());
        QCOMPARE(field->DrawsItself(), drawsItself);
        // The paste must emit textEdited exactly once, as a user edit.
        QCOMPARE(edited.size(), 1);
    }

    void copyAndCutTakeTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("removes");
        QTest::newRow("copy") << int(Qt::Key_C) << false;
        QTest::newRow("cut") << int(Qt::Key_X) << true;
    }

    void copyAndCutTakeTheSelection()
    {
        QFETCH(int, key);
        QFETCH(bool, removes);
        const QString text = LongText();
        // More than the threshold itself: the long way of removing text.
        for (int length : {11, int(TClickEdit::kLongText) + 5}) {
            field->setText(text);
            field->setSelection(700, length);
            field->setFocus();
            QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
            // Both keys put exactly the selected span, from position 700, onto the clipboard; only
            // cut removes it from the text.
            QVERIFY(QGuiApplication::clipboard()->text() == text.mid(700, length));
            QVERIFY(field->text() == (removes ? text.left(700) + text.mid(700 + length) : text));
        }
    }

    // The same pixels as QLineEdit where both show the start of the text,
    // caret included, and the caret in view wherever it is.
    void drawsWhatQLineEditDraws()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(0); // a caret that stays on
        const QString text = LongText();
        setBoth(text, 0);
        // The plain field holds only the first 60 characters, enough to fill its width, so both
        // show the same start.
        plain->setText(text.left(60));
        plain->setCursorPosition(0);
        // Moving focus to the host leaves neither field with a caret for the first comparison.
        host->setFocus();
        QCOMPARE(field->grab().toImage(), plain->grab().toImage());
        // These positions all lie within the visible start of both fields.
        for (int cursor : {0, 3, 7}) {
            QImage shown[2];
            for (int i : {0, 1}) {
                QLineEdit *edit = i ? plain : static_cast<QLineEdit *>(field);
                edit->setFocus();
                edit->setCursorPosition(cursor);
                shown[i] = edit->grab().toImage();
            }
            QCOMPARE(shown[0], shown[1]);
        }

        field->setFocus();
        // Start, middle, end and then back to 5000, so the view must scroll both ways and still
        // keep the caret inside the field.
        for (int cursor : {0, 10003, int(text.size()), 5000}) {
            field->setCursorPosition(cursor);
            const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            QVERIFY2(field->rect().contains(caret), qPrintable(QString::number(cursor)));
        }
    }

    void clicksPlaceTheCaretAndReport()
    {
        setBoth(LongText(), 0);
        plain->setText(LongText().left(60));
        QSignalSpy clicked(field, &TClickEdit::clicked);
        // The x positions fall within the first 60 characters, where both fields show the same
        // text.
        for (int x : {3, 20, 40}) {
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
            QTest::mouseClick(plain, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
            QCOMPARE(field->cursorPosition(), plain->cursorPosition());
        }
        // One clicked signal for each of the three clicks on the custom field.
        QCOMPARE(clicked.size(), 3);
    }

    void inputMethodSeesOnlyTheTextAroundTheCaret()
    {
        const QString text = LongText();
        field->setText(text);
        field->setCursorPosition(10003);
        // The input method receives at most 1024 characters around the caret, and a cursor
        // position relative to that window.
        const QString around = field->inputMethodQuery(Qt::ImSurroundingText).toString();
        const int at = field->inputMethodQuery(Qt::ImCursorPosition).toInt();
        QVERIFY(around.size() <= 1024);
        // Three characters on either side of the relative position must match the inserted word in
        // the full text, so the window and its offset agree.
        QCOMPARE(around.mid(at - 3, 6), text.mid(10000, 6));

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("杀"));
        // A committed string is inserted at the caret in the full text, not in the window the
        // input method saw.
        QCoreApplication::sendEvent(field, &commit);
        QCOMPARE(field->text(), text.left(10003) + QStringLiteral("杀") + text.mid(10003));
    }
};

VOSTREL_UI_TEST_MAIN(ClickEditTest)
#include "clickedit_test.moc"

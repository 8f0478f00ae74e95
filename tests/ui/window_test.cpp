// The main window driven as a user drives it: typing, clicks, Enter, Tab.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/conditions/conditionswindow.h"
#include "ui/qt/ledger/ledgerwindow.h"
#include "ui/qt/main/u_main.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

class WindowTest : public QObject {
    Q_OBJECT

private:
    // Each test's init opens a fresh main window through this session and cleanup closes it, so no
    // widget state carries from one test to the next.
    TWindowSession<Tfrmmain> session;
    // This refers to the session's own pointer rather than holding a copy, so after each Open the
    // helpers below reach the newly opened window.
    std::unique_ptr<Tfrmmain> &window = session.window;

    // Widgets are looked up by object name, so every name here must match one row of the layout
    // table.
    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    QLabel *label(const char *name) { return Find<QLabel>(window.get(), name); }
    QPushButton *button(const char *name) { return Find<QPushButton>(window.get(), name); }
    QPlainTextEdit *box() { return Find<QPlainTextEdit>(window.get(), "memcode"); }

    // A whole filter run as a user does it: type the three fields, press Enter.
    void filter(const QString &draw, const QString &kill = {}, const QString &banker = {})
    {
        // Empty kill-pair and banker strings are typed as well, so a run with defaults still goes
        // through the same three fields.
        TypeInto(edit("edtcode"), draw);
        TypeInto(edit("edtreima"), kill);
        TypeInto(edit("edtdanma"), banker);
        // Enter is pressed in the banker field, the last one filled, so the run starts the way it
        // would after a user finishes typing there.
        QTest::keyClick(edit("edtdanma"), Qt::Key_Return);
    }

private slots:
    void init()
    {
        // The clipboard is seeded before the window opens, so a test can tell whether the window
        // wrote to it. copyOfEmptyBoxEmptiesTheClipboard relies on this: "untouched" has to become
        // empty.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        session.Open();
    }

    // Closing after every test keeps the next init from finding a leftover window or dialog.
    void cleanup() { session.Close(); }

    void layout_data()
    {
        // Each row's data tag is the widget's object name. The layout test finds the widget from
        // that tag, so the table has no separate name column.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        auto row = [](const char *name, const char *cls, QRect r, const QString &text) {
            QTest::newRow(name) << QString::fromLatin1(cls) << r << text;
        };
        row("lbljushu", "QLabel", {16, 8, 137, 13}, QStringLiteral("缩水结果："));
        // An empty text means the control starts empty: the box and the four line edits show
        // nothing until the user types or a filter runs.
        row("memcode", "QPlainTextEdit", {16, 24, 249, 337}, {});
        row("Label5", "QLabel", {312, 180, 41, 13}, QStringLiteral("杀二码："));
        row("edtreima", "QLineEdit", {360, 176, 73, 21}, {});
        row("Label1", "QLabel", {320, 208, 33, 13}, QStringLiteral("胆码"));
        row("edtdanma", "QLineEdit", {360, 204, 73, 21}, {});
        row("lblkj", "QLabel", {296, 248, 73, 13}, QStringLiteral("上期开奖："));
        row("Label2", "QLabel", {400, 248, 33, 13}, QStringLiteral("对奖"));
        row("edtcode", "QLineEdit", {296, 264, 73, 21}, {});
        row("edtdj", "QLineEdit", {392, 264, 73, 21}, {});
        row("btnfilt", "QPushButton", {296, 296, 75, 25}, QStringLiteral("过滤"));
        row("btnsave", "QPushButton", {392, 296, 75, 25}, QStringLiteral("保存"));
        row("btncopy", "QPushButton", {296, 336, 75, 25}, QStringLiteral("复制"));
        row("btnclose", "QPushButton", {392, 336, 73, 25}, QStringLiteral("退出"));
        // The edtcopy field has a geometry like the others, yet windowItself expects it to stay
        // hidden.
        row("edtcopy", "QLineEdit", {394, 24, 73, 21}, {});
        row("btnconditions", "QPushButton", {296, 8, 137, 23}, QStringLiteral("条件(&O)…"));
        row("btnbacktest", "QPushButton", {296, 35, 137, 23}, QStringLiteral("历史回测(&B)…"));
        row("btnrecord", "QPushButton", {296, 62, 137, 23}, QStringLiteral("记入投注记录(&E)…"));
        row("btnledger", "QPushButton", {296, 89, 137, 23}, QStringLiteral("投注记录(&L)…"));
    }

    void layout()
    {
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // Find is given the current data tag, so a renamed widget fails here rather than matching
        // some other widget.
        QWidget *control = Find<QWidget>(window.get(), QTest::currentDataTag());
        // inherits is checked instead of exact class equality, so a subclass of the listed Qt
        // class still passes.
        QVERIFY(control->inherits(className.toLatin1()));
        QCOMPARE(control->geometry(), geometry);
        // Only the four listed classes give a text. Any other class leaves shown empty, so it can
        // only match a row whose text is empty.
        QString shown;
        if (auto *l = qobject_cast<QLabel *>(control))
            shown = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(control))
            shown = e->text();
        else if (auto *b = qobject_cast<QPushButton *>(control))
            shown = b->text();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(control))
            shown = m->toPlainText();
        QCOMPARE(shown, text);
    }

    void windowItself()
    {
        // Besides the title and icon, this also asserts the starting state: the draw field has the
        // focus and the box is editable.
        QCOMPARE(window->windowTitle(), QStringLiteral("Vostrel"));
        QVERIFY(window->windowIcon().availableSizes().contains(QSize(48, 48)));
        QVERIFY(!edit("edtcopy")->isVisible());
        QCOMPARE(QApplication::focusWidget(), edit("edtcode"));
        QCOMPARE(box()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!box()->isReadOnly());
    }

    void tabOrder()
    {
        // The draw field comes last: fifteen Tabs from edtcode go round the whole cycle and land
        // back on it. btndraws and btntrend are in the cycle but not in the layout table.
        const QStringList expected = {"memcode",   "btnfilt",   "btncopy",  "btnclose",      "edtdj",
                                      "edtdanma",  "edtreima",  "btnsave",  "btnconditions", "btnbacktest",
                                      "btnrecord", "btnledger", "btndraws", "btntrend",      "edtcode"};
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            // Each Tab goes to whichever widget has the focus now, so the walk follows the
            // window's real tab chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    void filterWorkedExample()
    {
        // The busy cursor shows while the results are copied, and only then.
        bool busyWhileCopying = false;
        QObject scope; // ends the connection with this test
        // The lambda captures a local by reference. The scope object above drops this connection
        // when the test returns, so later clipboard changes cannot write to a dead variable.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &scope,
                [&] { busyWhileCopying = QGuiApplication::overrideCursor() != nullptr; });

        // Draw 123, kill pairs "12", banker "5". The numbers checked below (183 entries) belong to
        // this input alone.
        filter("123", "12", "5");

        const QString text = box()->toPlainText();
        QVERIFY(text.startsWith("005 015 025 035 045 051 "));
        // Every entry is three digits plus a space, as the prefix "005 " shows. So 183 entries
        // give 183 × 4 = 732 characters, with a trailing space after the last one.
        QCOMPARE(text.size(), 183 * 4);
        QCOMPARE(label("lbljushu")->text(), QStringLiteral("缩水结果：183注"));
        QCOMPARE(label("lblkj")->text(), QStringLiteral("上期：123"));
        // The run copies the box to the clipboard by itself. The clipboard must equal the box text
        // exactly, not just begin with it.
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(busyWhileCopying);
        // After a run the three input fields are emptied and the focus goes back to the draw
        // field, ready for the next draw.
        for (const char *field : {"edtcode", "edtreima", "edtdanma"})
            QCOMPARE(edit(field)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), edit("edtcode"));
    }

    void filterAgainIgnoresEarlierTexts()
    {
        filter("123");
        const QString plain = box()->toPlainText();
        // Killing every digit and setting banker 7 must change the result. Otherwise the final
        // comparison could not show that earlier inputs are forgotten.
        filter("123", "0123456789", "7");
        QVERIFY(box()->toPlainText() != plain);
        filter("123");
        // Running the plain filter again gives exactly the first result, so nothing from the
        // second run's kill pairs or banker lingers.
        QCOMPARE(box()->toPlainText(), plain);
    }

    void bankerOfLettersEmptiesEverything()
    {
        filter("123");
        // The check field keeps typed text only while the box holds results.
        // checkFieldWithEmptyBoxEmptiesItself shows that it clears itself when the box is empty.
        TypeInto(edit("edtdj"), "x"); // stays: the results are not empty
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("x"));
        // A banker made of letters yields no entries: the box, the count and the check field are
        // all emptied together.
        filter("123", {}, "abc");
        QCOMPARE(box()->toPlainText(), QString());
        QCOMPARE(label("lbljushu")->text(), QStringLiteral("缩水结果：0注"));
        QCOMPARE(edit("edtdj")->text(), QString());
    }

    void badDrawAsksAgain_data()
    {
        QTest::addColumn<QString>("draw");
        QTest::newRow("two digits") << "12";
        QTest::newRow("four digits") << "1234";
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("trailing blank") << "12 ";
    }

    void badDrawAsksAgain()
    {
        QFETCH(QString, draw);
        // A good run comes first, so the box, the last-draw label and the clipboard hold known
        // values that a refused draw must leave alone.
        filter("000");
        const QString results = box()->toPlainText();
        // The clipboard is set to something else after that run. If the refused run copied
        // anything, "mine" would be overwritten.
        QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
        TypeInto(edit("edtreima"), "12");
        TypeInto(edit("edtdanma"), "5");
        TypeInto(edit("edtcode"), draw);

        // ExpectModal runs the press and records the message box that appears. Enter in the draw
        // field triggers the same run as the filter button.
        const TModalSeen seen = ExpectModal([&] { QTest::keyClick(edit("edtcode"), Qt::Key_Return); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("请输入三位数上期开奖号码"));
        QCOMPARE(seen.title, QStringLiteral("Vostrel"));
        // This box has no icon and only one button, unlike the critical box in
        // conversionErrorNamesTheCharacter.
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("确定")});

        // Only the bad draw is cleared. The kill pairs and banker typed for this run survive, so
        // the user retypes just the draw.
        QCOMPARE(edit("edtcode")->text(), QString());
        // The focus may return only after the box has gone, so this polls rather than comparing at
        // once.
        QTRY_COMPARE(QApplication::focusWidget(), edit("edtcode"));
        QCOMPARE(box()->toPlainText(), results);
        // The label still names the draw of the last good run, 000.
        QCOMPARE(label("lblkj")->text(), QStringLiteral("上期：000"));
        QCOMPARE(edit("edtreima")->text(), QStringLiteral("12"));
        QCOMPARE(edit("edtdanma")->text(), QStringLiteral("5"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
    }

    void conversionErrorNamesTheCharacter_data()
    {
        QTest::addColumn<QString>("draw");
        QTest::addColumn<QString>("named");
        // Unlike the rows of badDrawAsksAgain, each draw here is three characters and passes the
        // length check, then fails the integer conversion. The expected text names the first
        // character that conversion rejects.
        QTest::newRow("leading blank") << " 12"
                                       << " ";
        QTest::newRow("minus") << "-12"
                               << "-";
        QTest::newRow("plus") << "+12"
                              << "+";
        QTest::newRow("dollar hex") << "$1F"
                                    << "$";
        QTest::newRow("x hex") << "x1F"
                               << "x";
        QTest::newRow("0x hex") << "0x1"
                                << "x";
    }

    void conversionErrorNamesTheCharacter()
    {
        QFETCH(QString, draw);
        QFETCH(QString, named);
        TypeInto(edit("edtreima"), "12");
        TypeInto(edit("edtcode"), draw);
        // This run starts from the filter button, not from Enter, and the error must still surface
        // as a modal box.
        const TModalSeen seen = ExpectModal([&] { ClickButton("btnfilt"); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("'%1' 不是一个有效的整形值.").arg(named));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QStringLiteral("Vostrel"));
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("确定")}); // Qt's OK, in Chinese
        // The box appears before the busy cursor would be set, so no wait cursor is left showing
        // behind it.
        QVERIFY(!seen.busyCursor);
        QCOMPARE(edit("edtcode")->text(), draw);
        QCOMPARE(edit("edtreima")->text(), QStringLiteral("12"));
        // No run has happened in this test, so the box must stay empty and the count label must
        // keep its bare caption.
        QCOMPARE(box()->toPlainText(), QString());
        QCOMPARE(label("lbljushu")->text(), QStringLiteral("缩水结果："));

        // The program goes on: the next run works.
        ClickInto(edit("edtcode"));
        // A click empties the field it lands in. These two clicks clear the bad draw and the kill
        // pairs before the next run.
        ClickInto(edit("edtreima"));
        // Draw 000 with no kill pairs or banker gives 777 entries (see enterRunsTheFilter), so 777
        // × 4 = 3108 characters.
        filter("000");
        QCOMPARE(box()->toPlainText().size(), 3108);
    }

    void drawCheck_data()
    {
        // The check field starts at "m" in every row, so that "left unchanged"
        // and "emptied" differ.
        QTest::addColumn<QString>("typed");
        // "中" is the mark for a draw found among the box's entries and "X" for one that is not.
        // "m" means no check took place.
        QTest::addColumn<QString>("check");
        // The checks run against the result of filter("123"), which contains 123 and not 555.
        QTest::newRow("listed number and blank") << "123 "
                                                 << "中";
        QTest::newRow("blank and listed number") << " 123"
                                                 << "中";
        QTest::newRow("unlisted number") << "555 "
                                         << "X";
        QTest::newRow("four digits") << "1234"
                                     << "X";
        // Three digits with no blank trigger no check, and the check field keeps its "m".
        QTest::newRow("three characters") << "123"
                                          << "m";
        QTest::newRow("five characters") << "123 4"
                                         << "中"; // the result of "123 " stays
    }

    void drawCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, check);
        filter("123");
        // setText is used here instead of typing, because typing into the check field goes through
        // its own handling.
        edit("edtdj")->setText(QStringLiteral("m"));
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("m"));
        TypeInto(edit("edtcode"), typed);
        // The check is made only once a blank is typed, either after the digits or before them. A
        // longer entry leaves the result that the blank produced.
        QCOMPARE(edit("edtdj")->text(), check);
    }

    void drawCheckOnlyWhenTheBlankIsTyped()
    {
        filter("123");
        TypeInto(edit("edtcode"), "123");
        // With three digits and no blank yet there is no mark. The field is empty here rather than
        // "m" because filter emptied it, not because it was checked.
        QCOMPARE(edit("edtdj")->text(), QString());
        // A single Space keypress is enough to check the three digits already in the field.
        QTest::keyClick(edit("edtcode"), Qt::Key_Space);
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("中"));
    }

    void checkFieldWithEmptyBoxEmptiesItself()
    {
        // The box is empty, so even text typed into the check field does not stay.
        TypeInto(edit("edtdj"), "abc");
        QCOMPARE(edit("edtdj")->text(), QString());
        // A box of only blanks and line breaks still counts as empty for this rule.
        box()->setPlainText(QStringLiteral(" \n\n "));
        TypeInto(edit("edtdj"), "abc");
        QCOMPARE(edit("edtdj")->text(), QString());
    }

    void checkFollowsEditsOfTheBox()
    {
        filter("123");
        box()->selectAll();
        // The box is replaced by hand with one entry, 777, which filter("123") did not produce.
        TypeInto(box(), "777 ");
        TypeInto(edit("edtcode"), "777 ");
        // The check reads the box as it stands now, not the entries the last run produced.
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("中"));
    }

    void clickEmptiesButTabDoesNot_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("draw") << "edtcode";
        QTest::newRow("kill pairs") << "edtreima";
        QTest::newRow("banker") << "edtdanma";
    }

    void clickEmptiesButTabDoesNot()
    {
        QFETCH(QString, field);
        // The same test runs for each of the three input fields; the check field is left out.
        QLineEdit *target = edit(field.toLatin1());
        target->setText(QStringLiteral("12"));
        // The Tab walk starts from the check field. In tab order edtcode is ten Tabs after it,
        // which the loop's limit of ten just covers.
        edit("edtdj")->setFocus();
        // Tab around until the field has the focus: it keeps its text.
        for (int i = 0; i < 10 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // If ten Tabs never reach the field, this fails before the text check can be trusted.
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(target->text(), QStringLiteral("12"));
        // A mouse click into the field empties it, while gaining the focus by Tab does not.
        ClickInto(target);
        QCOMPARE(target->text(), QString());
    }

    void clickIntoDrawKeepsTheCheck()
    {
        filter("123");
        TypeInto(edit("edtcode"), "123 ");
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("中"));
        // Clicking empties the draw field but leaves the check result, so a user can type a new
        // draw next to the last verdict.
        ClickInto(edit("edtcode"));
        QCOMPARE(edit("edtcode")->text(), QString());
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("中"));
    }

    void copyTakesTheEditedBoxAsSaveWrites()
    {
        filter("000");
        // Typing goes to the end, so the added text follows the last entry and its trailing space.
        box()->moveCursor(QTextCursor::End);
        TypeInto(box(), "tail");
        QTest::keyClick(box(), Qt::Key_Return); // Enter in the box is a new line
        TypeInto(box(), "more");
        // The no-break space and the Chinese character go in through insertPlainText, not
        // keystrokes.
        box()->insertPlainText(QStringLiteral("\u00a0中"));
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        ClickButton("btncopy");
        const QString text = QGuiApplication::clipboard()->text();
        // GBK has no no-break space: the file would hold "?", and so does the
        // clipboard.
        QVERIFY(text.endsWith(QStringLiteral("994 tail\nmore?中")));
        // The eleven added characters are "tail" (4), the newline (1), "more" (4), the no-break
        // space written as "?" (1) and "中" (1), on top of 3108 for draw 000.
        QCOMPARE(text.size(), 3108 + 11);
    }

    void copyOfEmptyBoxEmptiesTheClipboard()
    {
        // No filter has run, so the box is empty and copying replaces init's "untouched" with
        // nothing.
        ClickButton("btncopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void enterRunsTheFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("draw") << "edtcode";
        // The check field is included: Enter in it runs the filter too, like Enter in the three
        // input fields.
        QTest::newRow("check") << "edtdj";
        QTest::newRow("kill pairs") << "edtreima";
        QTest::newRow("banker") << "edtdanma";
    }

    void enterRunsTheFilter()
    {
        QFETCH(QString, field);
        TypeInto(edit("edtcode"), "000");
        QTest::keyClick(edit(field.toLatin1()), Qt::Key_Return);
        // Only the draw is typed, so the result is draw 000 with no kill pairs or banker: 777
        // entries.
        QCOMPARE(label("lbljushu")->text(), QStringLiteral("缩水结果：777注"));
    }

    void enterInBoxIsANewLine()
    {
        TypeInto(edit("edtcode"), "000");
        box()->setFocus();
        QTest::keyClick(box(), Qt::Key_Return);
        // The box takes Enter as text, and the caption is left bare, so no filter ran even though
        // a valid draw was typed.
        QCOMPARE(box()->toPlainText(), QStringLiteral("\n"));
        QCOMPARE(label("lbljushu")->text(), QStringLiteral("缩水结果："));
    }

    void enterOnAFocusedButtonPressesIt()
    {
        filter("000");
        button("btncopy")->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        QTest::keyClick(button("btncopy"), Qt::Key_Return);
        // 3108 is the whole box after filter("000"), so Enter on the focused copy button copied
        // the box rather than starting a run.
        QCOMPARE(QGuiApplication::clipboard()->text().size(), 3108);
    }

    void countCaptionFitsItsLabelWithEverythingOn()
    {
        QLabel *caption = label("lbljushu");
        form::TPlayChoice everything;
        // Turning every condition set on with tolerance 1 gives the caption its longest form.
        for (auto &set : everything.conditions.sets)
            set = 1;
        everything.conditions.tolerance = 1;
        // The largest counts: every candidate, every group.
        for (const auto &[group, count] : {std::pair{false, 1000}, std::pair{true, 210}}) {
            everything.group = group;
            // The caption is built by the same code the window uses, then converted from the ANSI
            // code page for measuring.
            const QString text = FromAnsi(form::PlayCountCaption(count, everything));
            for (int dpi : {96, 144}) {
                QFont font = caption->font();
                // Font size and label width are both scaled to the same DPI, so the check compares
                // like with like at 96 and at 144 (150%).
                font.setPixelSize(form::Scale(form::kFontPixels, dpi));
                const int needed = QFontMetrics(font).horizontalAdvance(text);
                QVERIFY2(needed <= form::Scale(caption->width(), dpi),
                         qPrintable(QStringLiteral("%1 at %2 DPI: %3 pixels of %4")
                                        .arg(text)
                                        .arg(dpi)
                                        .arg(needed)
                                        .arg(form::Scale(caption->width(), dpi))));
            }
        }
    }

    void exitClosesTheWindow()
    {
        ClickButton("btnclose");
        // Exit hides the main window; the test does not check that the program quits.
        QVERIFY(!window->isVisible());
    }

private:
    // A real mouse click, not a direct signal emit, so focus changes and press handling run as
    // they would for a user.
    void ClickButton(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
};

VOSTREL_UI_TEST_MAIN(WindowTest)
#include "window_test.moc"

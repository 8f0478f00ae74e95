// The window fed text no lottery player types on purpose: control characters,
// NUL, characters outside GBK, bidirectional and combining marks, megabytes.
// Every command must keep working and agree with the engine on the same bytes.
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

#include "process.h"
#include "reference.h"
#include "ui/qt/main/u_main.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

// QChar(0) is spliced into strings by concatenation, so the NUL sits inside the QString instead of
// ending a C literal.
const QChar kNul(0);

// Appends the piece until the text holds at least 5 << 20 = 5,242,880 QChars. The last append can
// overshoot by up to one piece less one character, and the reserve allows for that so the string
// is not reallocated. With "1" the result is exactly 5,242,880 characters.
QString FiveMegabytes(const QString &piece)
{
    QString text;
    text.reserve((5 << 20) + piece.size());
    while (text.size() < (5 << 20))
        text += piece;
    return text;
}

// Turns a QString into bytes one per character. It is used only on ASCII text, where these bytes
// match what GBK would give.
QByteArray Latin(const QString &ascii)
{
    return ascii.toLatin1();
}

} // namespace

// Each test gets a fresh window: init opens the session and cleanup closes it. window is a
// reference to session.window, so it always names the window the session currently holds.
class HostileTest : public QObject {
    Q_OBJECT

private:
    TWindowSession<TScriptedSaveWindow> session;
    std::unique_ptr<TScriptedSaveWindow> &window = session.window;

    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    QPlainTextEdit *box() { return Find<QPlainTextEdit>(window.get(), "memcode"); }

private slots:
    void init() { session.Open(); }
    void cleanup() { session.Close(); }

    // What the fields hold, and the GBK bytes the engine must see for them.
    void filterSeesTheGbkBytes_data()
    {
        // Each row gives the kill and banker texts as typed, and the exact bytes
        // reference::Results must receive for each so that the box matches.
        QTest::addColumn<QString>("kill");
        QTest::addColumn<QByteArray>("killBytes");
        QTest::addColumn<QString>("banker");
        QTest::addColumn<QByteArray>("bankerBytes");
        // The literals are split so that a following digit is not read into the hex escape;
        // "\x012" would be one character. Control characters and DEL are expected to pass through
        // as the same single bytes.
        QTest::newRow("control characters") << QStringLiteral("\t1\x01"
                                                              "2\r")
                                            << QByteArray("\t1\x01"
                                                          "2\r")
                                            << QStringLiteral("\x1f"
                                                              "5\x7f")
                                            << QByteArray("\x1f"
                                                          "5\x7f");
        // The explicit lengths 6 and 2 keep QByteArray from stopping at the embedded NUL. The
        // splits keep "\0" from absorbing the digits after it as an octal escape.
        QTest::newRow("NUL") << (QStringLiteral("1") + kNul + QStringLiteral("2 34"))
                             << QByteArray("1\0"
                                           "2 34",
                                           6)
                             << (kNul + QStringLiteral("5"))
                             << QByteArray("\0"
                                           "5",
                                           2);
        // Each character GBK lacks is expected to become one "?". That includes the emoji,
        // although it takes two QChars.
        QTest::newRow("outside GBK") << QStringLiteral("1😀2 9\u05d09") << QByteArray("1?2 9?9")
                                     << QStringLiteral("😀") << QByteArray("?");
        QTest::newRow("bidi and combining")
            << QStringLiteral("\u202e12\u202c 4\u03015") << QByteArray("?12? 4?5")
            << QStringLiteral("5\u0301") << QByteArray("5?");
        QTest::newRow("Chinese") << QStringLiteral("杀12")
                                 << QByteArray("\xC9\xB1"
                                               "12")
                                 << QStringLiteral("胆") << QByteArray("\xB5\xA8");
        // The expected bytes repeat the same piece with "?" where é stands, so both texts hold the
        // same number of pieces.
        QTest::newRow("5 MB kill text")
            << FiveMegabytes(QStringLiteral("13 57 \u00e9"))
            << Latin(FiveMegabytes(QStringLiteral("13 57 ?"))) << QStringLiteral("5") << QByteArray("5");
    }

    void filterSeesTheGbkBytes()
    {
        QFETCH(QString, kill);
        QFETCH(QByteArray, killBytes);
        QFETCH(QString, banker);
        QFETCH(QByteArray, bankerBytes);
        // The big text arrives the way users bring it: pasted.
        QGuiApplication::clipboard()->setText(kill);
        edit("edtreima")->setFocus();
        QTest::keyClick(edit("edtreima"), Qt::Key_V, Qt::ControlModifier);
        // A 5 MB paste passes only if the field accepts all of it, since QLineEdit's default limit
        // is 32767 characters.
        QCOMPARE(edit("edtreima")->text().size(), kill.size());
        edit("edtdanma")->setText(banker);
        TypeInto(edit("edtcode"), "123");
        QTest::keyClick(edit("edtcode"), Qt::Key_Return);

        const std::string expected =
            reference::Results({1, 2, 3}, killBytes.toStdString(), bankerBytes.toStdString());
        // Each result takes four characters of the reference text, so 40 characters would mean 10
        // 注.
        const auto count = expected.size() / 4;
        QCOMPARE(box()->toPlainText().toStdString(), expected);
        QCOMPARE(Find<QLabel>(window.get(), "lbljushu")->text(), QStringLiteral("缩水结果：%1注").arg(count));
        // After Enter the results replace the pasted kill text on the clipboard, and the kill
        // field is emptied.
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), expected);
        QCOMPARE(edit("edtreima")->text(), QString());
    }

    void hostileDrawTextsAskAgain_data()
    {
        QTest::addColumn<QString>("draw");
        QTest::newRow("NUL inside") << (QStringLiteral("1") + kNul + QStringLiteral("2"));
        QTest::newRow("full-width digits") << QStringLiteral("１２３");
        QTest::newRow("combining mark") << QStringLiteral("12\u0301");
        QTest::newRow("right-to-left mark") << QStringLiteral("\u202e12");
        QTest::newRow("tab inside") << QStringLiteral("1\t2");
        QTest::newRow("Chinese") << QStringLiteral("中1");
        QTest::newRow("5 MB") << FiveMegabytes(QStringLiteral("1"));
    }

    // Every draw text that is not three plain digits is refused with the same prompt, and the
    // field is cleared. Filtering 000 afterwards must give the same 3108-character box in every
    // row, so a refusal leaves nothing behind that changes the next filter.
    void hostileDrawTextsAskAgain()
    {
        QFETCH(QString, draw);
        edit("edtcode")->setText(draw);
        const TModalSeen seen = ExpectModal([&] { QTest::keyClick(edit("edtcode"), Qt::Key_Return); });
        QCOMPARE(seen.text, QStringLiteral("请输入三位数上期开奖号码"));
        QCOMPARE(edit("edtcode")->text(), QString());
        // Still usable afterwards.
        TypeInto(edit("edtcode"), "000");
        QTest::keyClick(edit("edtcode"), Qt::Key_Return);
        QCOMPARE(box()->toPlainText().size(), 3108);
    }

    void hostileBoxCheckCopyAndSave_data()
    {
        // What the box holds, the bytes Save writes, and what Copy puts on the
        // clipboard: the same text, with "?" where GBK has no character.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("pasted");
        // The NUL and control characters survive unchanged in the saved file and on the clipboard.
        // The 11-byte length counts the NUL.
        const QString controls = QStringLiteral("123") + kNul + QStringLiteral("\x01 555 \t");
        QTest::newRow("NUL and controls") << controls << QByteArray("123\0\x01 555 \t", 11) << controls;
        // Copy puts the text on the clipboard after the trip through GBK, so the clipboard holds
        // "?" in place of the characters GBK lacks, not the originals.
        QTest::newRow("outside GBK") << QStringLiteral("😀123 \u05d0") << QByteArray("?123 ?")
                                     << QStringLiteral("?123 ?");
        QTest::newRow("bidi and combining")
            << QStringLiteral("\u202e123 4\u0301") << QByteArray("?123 4?") << QStringLiteral("?123 4?");
        QTest::newRow("Chinese") << QStringLiteral("中 123") << QByteArray("\xD6\xD0 123")
                                 << QStringLiteral("中 123");
        const QString huge = FiveMegabytes(QStringLiteral("000 999 "));
        QTest::newRow("5 MB") << huge << Latin(huge) << huge;
    }

    // The check field shows 中 when the saved bytes contain the typed code with its trailing space,
    // and X otherwise. For the NUL row, "555 " is present but "123 " is not, because NUL follows
    // 123, so the results are X, X and 中.
    void hostileBoxCheckCopyAndSave()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, pasted);
        box()->setPlainText(text);

        for (const char *typed : {"123 ", "999 ", "555 "}) {
            // The field is cleared first so each check sees only the one code just typed.
            edit("edtcode")->clear();
            TypeInto(edit("edtcode"), typed);
            const bool hit = bytes.contains(typed);
            QCOMPARE(edit("edtdj")->text(), hit ? QStringLiteral("中") : QStringLiteral("X"));
        }

        QTest::mouseClick(Find<QPushButton>(window.get(), "btncopy"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), pasted);

        TTempDir dir;
        // The save target is a path in a temporary folder, set before Save is clicked. The bytes
        // at that path are then compared with the expected GBK bytes.
        window->answer = QString::fromStdString(dir / "saved.txt");
        const TModalSeen seen = ExpectModal(
            [&] { QTest::mouseClick(Find<QPushButton>(window.get(), "btnsave"), Qt::LeftButton); });
        QCOMPARE(seen.text, QStringLiteral("成功保存！"));
        QCOMPARE(QByteArray::fromStdString(ReadFileBytes(dir / "saved.txt")), bytes);
    }

    void hostileCheckFieldIsOverwritten()
    {
        // With the box empty, text set into the check field from outside does not stay there.
        edit("edtdj")->setText(kNul + QStringLiteral("😀\u202e"));
        QCOMPARE(edit("edtdj")->text(), QString()); // the box is empty
    }
};

VOSTREL_UI_TEST_MAIN(HostileTest)
#include "hostile_test.moc"

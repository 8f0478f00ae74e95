// The window table's wiring on Qt: every row opens its window from its
// button, its access key, its entry in the results box's menu and its Ctrl
// key, and the button and the menu entry show the same access key.
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include <memory>

#include "ui/qt/main/u_main.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

// The four ways a player can open a window from a table row. Each becomes one test row per window.
enum class TWay { Button, AccessKey, MenuEntry, CtrlKey };

// Returns the character after the first '&', the access key in a Qt button or menu text. For
// "条件(&O)…" that gives 'O'. With no '&', or a '&' at the very end, it returns a null QChar.
QChar KeyOf(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at < 0 || at + 1 >= text.size() ? QChar() : text.at(at + 1);
}

} // namespace

// Registering TWay lets addColumn and QFETCH carry it as test data.
Q_DECLARE_METATYPE(TWay)

class WindowTableTest : public QObject {
    Q_OBJECT

private:
    TWindowSession<Tfrmmain> session;
    std::unique_ptr<Tfrmmain> &window = session.window;

    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    QPlainTextEdit *box() { return Find<QPlainTextEdit>(window.get(), "memcode"); }

    // A synthetic right-click event at (20, 20) in the viewport opens the box's context menu
    // without moving the real mouse.
    QMenu *openBoxMenu()
    {
        QWidget *viewport = box()->viewport();
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        // Returns null if no popup opened, so callers must check the result before using it.
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    // The row's way in, as a player takes it.
    void take(const form::TWindowRow &row, TWay way)
    {
        // The button is found through the form's entry for that window. Its text supplies the
        // access key for the Alt way.
        auto *button = Find<QPushButton>(window.get(), form::Entry(form::ButtonOf(row.window)).name);
        switch (way) {
        case TWay::Button:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case TWay::AccessKey:
            // Alt is sent to the draw field, not to the button, so the key has to work from
            // anywhere in the window.
            QTest::keyClick(edit("edtcode"), KeyOf(button->text()).toLatin1(), Qt::AltModifier);
            break;
        case TWay::MenuEntry:
            // If the menu fails to open, nothing is pressed, and the later checks that the window
            // opened report the failure.
            if (QMenu *menu = openBoxMenu())
                QTest::keyClick(menu, Qt::Key(Qt::Key_A + (row.key - 'A')));
            break;
        case TWay::CtrlKey:
            // The Ctrl letter goes through the same mapping as the menu key, but it is a separate
            // field of the row and may differ from it.
            QTest::keyClick(edit("edtcode"), Qt::Key(Qt::Key_A + (row.ctrl - 'A')), Qt::ControlModifier);
            break;
        }
    }

private slots:
    void init() { session.Open(); }
    void cleanup() { session.Close(); }

    // One menu stays open for all rows, so every entry is looked up in the same popup.
    void buttonAndMenuEntryShowTheRowsAccessKey()
    {
        QMenu *menu = openBoxMenu();
        QVERIFY(menu);
        for (const form::TWindowRow &row : form::kWindows) {
            auto *button = Find<QPushButton>(window.get(), form::Entry(form::ButtonOf(row.window)).name);
            // Menu actions are named "act" plus the row's id, the same id that names the opened
            // window "frm" plus id.
            auto *entry = menu->findChild<QAction *>(QLatin1String("act") + QLatin1String(row.id));
            QVERIFY2(entry, row.id);
            QCOMPARE(KeyOf(button->text()), QChar(row.key));
            QCOMPARE(KeyOf(entry->text()), QChar(row.key));
            // Ctrl plus the row's ctrl letter is the action's own shortcut, so it works even while
            // the menu is closed.
            QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + (row.ctrl - 'A'))));
            // The tooltip ends with the shortcut in portable form followed by a full-width closing
            // parenthesis, so it always shows the same keys as the menu entry.
            QVERIFY(
                button->toolTip().endsWith(entry->shortcut().toString(QKeySequence::PortableText) + "）"));
        }
        // The popup is closed here so that cleanup does not find a menu still open over the
        // window.
        menu->close();
    }

    void everyRowOpensItsWindowEveryWay_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<TWay>("way");
        // Four rows for each table row, tagged with the row's id and the way, so a failure names
        // both.
        for (std::size_t row = 0; row < form::kWindowCount; ++row)
            for (const auto &[way, name] : {std::pair{TWay::Button, "button"},
                                            {TWay::AccessKey, "alt"},
                                            {TWay::MenuEntry, "menu"},
                                            {TWay::CtrlKey, "ctrl"}})
                QTest::addRow("%s %s", form::kWindows[row].id, name) << static_cast<int>(row) << way;
    }

    void everyRowOpensItsWindowEveryWay()
    {
        QFETCH(int, row);
        QFETCH(TWay, way);
        const form::TWindowRow &r = form::kWindows[static_cast<std::size_t>(row)];
        const QString name = QString::fromUtf8(r.name);
        // Rows opened by a form show a modal dialog, which needs a finished filter run to record.
        if (r.byForm) {
            // The record dialog, over a Filter run to record.
            TypeInto(edit("edtcode"), QStringLiteral("123"));
            QTest::keyClick(edit("edtcode"), Qt::Key_Return);
            const TModalSeen seen = ExpectModal(
                [&] { take(r, way); }, [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
            QVERIFY(seen.shown);
            QVERIFY2(seen.title.startsWith(name), qPrintable(seen.title));
            return;
        }
        const QString object = QLatin1String("frm") + QLatin1String(r.id);
        // The window must not exist yet: it is made the first time it is asked for.
        QVERIFY(!window->findChild<QWidget *>(object));
        take(r, way);
        // An access key presses its button as a click seen on screen: a moment later.
        QTRY_VERIFY(window->findChild<QWidget *>(object));
        QWidget *opened = window->findChild<QWidget *>(object);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QVERIFY(opened->isWindow());
        QVERIFY2(opened->windowTitle().startsWith(name), qPrintable(opened->windowTitle()));
        // Taken again, the same window comes forward.
        opened->hide();
        // The main window is activated again before the second take, because the Alt and Ctrl ways
        // send their keys to its draw field.
        window->windowHandle()->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
        take(r, way);
        QTRY_VERIFY(opened->isVisible());
        // Exactly one child of that name: the second take showed the same window rather than
        // creating a second one.
        QCOMPARE(window->findChildren<QWidget *>(object).size(), 1);
    }
};

VOSTREL_UI_TEST_MAIN(WindowTableTest)
#include "windowtable_test.moc"

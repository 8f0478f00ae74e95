// The main window on Qt: the controls of form/layout.h as widgets, their
// events forwarded to the shared handlers of form::Tfrmmain.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <memory>

#include "form/main/u_main.h"
#include "ui/qt/kit/clickedit.h"
#include "ui/qt/kit/qtcontrols.h"

class QFileDialog;

namespace vostrel {

class TLoadThread;
class TBacktestWindow;
class TConditionsWindow;
class TLedgerWindow;
class TDrawsWindow;
class TTrendWindow;

class Tfrmmain : public QWidget, public form::TView {
    Q_OBJECT
public:
    // The window the program opens with, and every window it opens, share
    // session; made without one, as tests do, it has a session of its own.
    explicit Tfrmmain(form::TSession &session, QWidget *parent = nullptr);
    explicit Tfrmmain(QWidget *parent = nullptr);
    // The other windows go first: they listen to the session.
    ~Tfrmmain() override;

    // form::TView
    void ShowMessage(std::string_view ansiText) override;
    void ShowErrorBox(std::string_view ansiText) override;
    void SetClipboard(std::string_view ansiText) override;
    void SetBusy(bool busy) override;
    void CloseWindow() override;
    std::string ShellFolder(std::string_view name) override;
    std::optional<std::string> AskSaveFile(const std::string &initialFolder) override;
    TWriteResult WriteFile(const std::string &path, std::string_view bytes) override;
    std::optional<int> AskRecord(form::TRecordDraft draft) override;
    void StartJob(form::TFormJob &job) override;

    // The form, for tests that watch a reading under way.
    const form::Tfrmmain &Form() const { return form_; }

protected:
    // Sets up and shows savedlg in saveFolder_; returns the chosen file, or an
    // empty text when the user cancels. Tests replace it to reach paths no
    // dialog offers.
    virtual QString ExecuteSaveDialog();

    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString saveFolder_; // the folder the next save dialog opens in

private:
    Tfrmmain(std::unique_ptr<form::TSession> own, QWidget *parent);
    void CreateControls();
    void ConnectEvents();
    void FitFrame();
    QPoint CentredCorner() const;
    QWidget *Control(form::TControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // The results box's commands beyond editing, with the way each is run;
    // the menu lists them in the form's order (u_main_windows.cpp).
    struct TBoxAction {
        form::TBoxCommand command;
        const char *name; // the menu entry's object name
        void (Tfrmmain::*run)();
    };
    static const std::array<TBoxAction, 7> kBoxActions;
    void InstallBoxCommands();
    // What the menu entry of a command does; the buttons into the other
    // windows run their commands so.
    void RunBoxCommand(form::TBoxCommand command);
    void memcodeContextMenu(const QPoint &pos);
    // Where a window first opens: its size and least size fitted to the
    // work area of this window's screen, its frame too, and centred there.
    void PlaceOnScreen(QWidget *window) const;
    void OpenBacktest();
    void OpenConditions();
    void OpenLedger();
    void OpenDraws();
    void FilterLatestDraw();
    void OpenTrend();
    void RecordBox();

    std::unique_ptr<form::TSession> ownSession_; // without a session given
    form::TSession &session_;
    TQtControls controls_{this, form::kControlCount};
    form::Tfrmmain form_{*this, controls_, session_};
    TLoadThread *loader_ = nullptr; // the program's draws read for the latest-draw filter
    QFileDialog *savedlg = nullptr; // made anew by every Save

    bool shownOnce_ = false;
    bool fittingFrame_ = false; // from the first show until the frame is fitted

    TBacktestWindow *backtest_ = nullptr;     // made when first opened
    TConditionsWindow *conditions_ = nullptr; // the same
    TLedgerWindow *ledger_ = nullptr;         // the same
    TDrawsWindow *draws_ = nullptr;           // the same
    TTrendWindow *trend_ = nullptr;           // the same
};

} // namespace vostrel

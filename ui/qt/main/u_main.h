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

    // The results box's menu, the Ctrl keys and the buttons' hints, from the
    // window table (u_main_windows.cpp).
    void InstallWindowCommands();
    // What the menu entry of a command does.
    void RunBoxCommand(form::TBoxCommand command);
    void memcodeContextMenu(const QPoint &pos);
    // The windows the button slots have no room for, in a menu under 更多.
    void MoreClick();
    // Where a window first opens: its size and least size fitted to the
    // work area of this window's screen, its frame too, and centred there.
    void PlaceOnScreen(QWidget *window) const;
    // Made on first use by the factory (MakeWindow) or run by the form, as
    // the window's row says; then shown in front.
    void OpenWindow(form::TWindow window);
    QWidget *MakeWindow(form::TWindow window);

    std::unique_ptr<form::TSession> ownSession_; // without a session given
    form::TSession &session_;
    TQtControls controls_{this, form::kControlCount};
    form::Tfrmmain form_{*this, controls_, session_};
    TLoadThread *loader_ = nullptr; // the program's draws read for the latest-draw filter
    QFileDialog *savedlg = nullptr; // made anew by every Save

    bool shownOnce_ = false;
    bool fittingFrame_ = false; // from the first show until the frame is fitted

    // The windows made so far, by their rows; they listen to the session,
    // which may be the window's own, so they go first.
    std::array<QWidget *, form::kWindowCount> windows_{};
};

} // namespace vostrel

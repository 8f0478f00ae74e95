// What the windows beside the main one share on Qt, as their Win32 twins
// share ui/win32/kit/u_toolwindow.h: a top-level window that never ends the
// program, its controls made from its form's table and placed by its
// layout at each size, Esc, the boxes the forms ask through, the busy
// cursor, and the thread that runs the forms' jobs.
#pragma once

#include <QWidget>

#include <functional>
#include <string_view>

#include "form/kit/formjob.h"
#include "qtcontrols.h"

namespace vostrel {

class TLoadThread;

struct TQtToolShape {
    const char *name;  // the window's object name, as the tests find it
    const char *title; // UTF-8; nullptr: the form gives it
    // The client size at first and the least, at 96 DPI; equal sizes: it
    // does not resize.
    int width, height, minWidth, minHeight;
    std::size_t controls; // of its table
};

class TQtToolWindow : public QWidget {
public:
    ~TQtToolWindow() override;
    const TQtControls &Controls() const { return controls_; }

protected:
    TQtToolWindow(const TQtToolShape &shape, QWidget *parent);

    // Places the controls: called at every size, the first one too.
    virtual void PlaceControls() = 0;
    // Shown again after a close (not back from an icon).
    virtual void Reopened() {}
    // Esc, unless it is the window's own key for something first.
    virtual void Escape() { close(); }

    // The forms' jobs on a thread: tick now and then, finished once it has
    // returned, both on this window's thread.
    void MakeLoader(std::function<void(int elapsedMs)> tick, std::function<void()> finished);
    void StartLoader(form::TFormJob &job);
    // A job still running is given up by cancel, then waited for: the
    // form owns it and goes before the thread would end.
    void StopLoader(const std::function<void()> &cancel);

    void ErrorBox(std::string_view ansiText);
    void InfoBox(std::string_view ansiText);
    bool YesNoBox(std::string_view ansiText);
    // Only over this window: the main window stays at the player's hand.
    void BusyCursor(bool busy);
    // The first size, or less where the screen's work area is smaller, the
    // frame counted as a manager typically draws it.
    void FitScreen();

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    TQtControls controls_;

private:
    const TQtToolShape &shape_;
    TLoadThread *loader_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace vostrel

// A form's job on a thread of its own, for every window that has one (a
// history read, the ledger waited for): the job runs there, and the form
// hears how it is doing every 50 ms and when it has ended, both back on the
// window's thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

#include "form/kit/formjob.h"

class QThread;
class QTimer;

namespace vostrel {

class TLoadThread : public QObject {
    Q_OBJECT
public:
    // tick is given the time since the start in ms; finished runs once the
    // job has returned and the thread is gone.
    TLoadThread(std::function<void(int)> tick, std::function<void()> finished, QObject *parent);
    // Waits for a job still running: the form must be told to stop it first.
    ~TLoadThread() override;

    void Start(form::TFormJob &job);
    bool Running() const { return worker_ != nullptr; }
    // For a window going away: waits for the job, which its form has told to
    // stop, and tells the form nothing.
    void Wait();

private:
    void Ended();

    std::function<void(int)> tick_;
    std::function<void()> finished_;
    QThread *worker_ = nullptr; // while a job runs
    QTimer *timer_ = nullptr;
    QElapsedTimer clock_;
};

} // namespace vostrel

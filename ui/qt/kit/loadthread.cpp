#include "loadthread.h"

#include <QThread>
#include <QTimer>

#include <algorithm>

namespace vostrel {

namespace {

// How often the form hears how a reading is doing.
constexpr int kTickMs = 50;

} // namespace

TLoadThread::TLoadThread(std::function<void(int)> tick, std::function<void()> finished, QObject *parent)
    : QObject(parent), tick_(std::move(tick)), finished_(std::move(finished)), timer_(new QTimer(this))
{
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this,
            [this] { tick_(static_cast<int>(std::min<qint64>(clock_.elapsed(), 1 << 30))); });
}

TLoadThread::~TLoadThread()
{
    Wait();
}

void TLoadThread::Start(form::TFormJob &job)
{
    worker_ = QThread::create([&job] { job.Run(); });
    // Emitted on the worker's thread, delivered on this one.
    connect(worker_, &QThread::finished, this, &TLoadThread::Ended, Qt::QueuedConnection);
    clock_.start();
    timer_->start();
    worker_->start();
}

void TLoadThread::Wait()
{
    timer_->stop();
    if (!worker_)
        return;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
}

void TLoadThread::Ended()
{
    // A window going away may have waited for the thread already.
    if (!worker_)
        return;
    Wait();
    finished_();
}

} // namespace vostrel

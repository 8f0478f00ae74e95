/*
 * Runs a form's job on a worker thread that shares only the window handle with the window. Start
 * launches the thread and a timer, the thread posts kDone once Run returns, and Finish, called on
 * kDone, joins the thread and clears the job; Stop cancels and joins instead.
 */
#include "u_loader.h"

namespace vostrel::win32 {

THistoryReader::~THistoryReader()
{
    Stop();
}

void THistoryReader::Start(HWND window, form::TFormJob &job)
{
    window_ = window;
    job_ = &job;
    start_ = GetTickCount();
    thread_ = CreateThread(nullptr, 0, &THistoryReader::Thread, this, 0, nullptr);
    // With no thread, the job runs here and kDone is still posted, so Finish later finds the job
    // set and no thread to wait for.
    if (!thread_) {
        job.Run();
        PostMessageW(window_, kDone, 0, 0);
        return;
    }
    SetTimer(window_, kTimer, kTickMs, nullptr);
}

DWORD WINAPI THistoryReader::Thread(void *param)
{
    auto *self = static_cast<THistoryReader *>(param);
    self->job_->Run();
    PostMessageW(self->window_, kDone, 0, 0);
    return 0;
}

void THistoryReader::Cancel()
{
    if (job_)
        job_->Cancel();
}

void THistoryReader::Stop()
{
    if (!thread_)
        return;
    job_->Cancel();
    KillTimer(window_, kTimer);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    job_ = nullptr;
}

bool THistoryReader::Finish()
{
    if (!job_)
        return false;
    KillTimer(window_, kTimer);
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    job_ = nullptr;
    return true;
}

} // namespace vostrel::win32

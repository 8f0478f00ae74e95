// A form's job on a thread of its own while the window goes on painting: a
// history read, or the ledger waited for while another program holds it.
// The thread touches nothing of the window but its handle: while it runs a
// timer of the window's ticks, and a message posted to the window says it is
// done; the window's procedure hands both to its form on the window's thread.
#pragma once

#include "form/kit/formjob.h"
#include "winapi.h"

namespace vostrel::win32 {

class THistoryReader {
public:
    static constexpr UINT_PTR kTimer = 1;     // WM_TIMER's id while reading
    static constexpr UINT kDone = WM_APP + 1; // posted when the job has returned
    static constexpr UINT kTickMs = 50;

    THistoryReader() = default;
    // Stops a reading under way, as Stop.
    ~THistoryReader();
    THistoryReader(const THistoryReader &) = delete;
    THistoryReader &operator=(const THistoryReader &) = delete;

    // job.Run() on a thread; without a thread to be had, here, the window
    // waiting. kDone comes either way.
    void Start(HWND window, form::TFormJob &job);
    bool Running() const { return thread_ != nullptr; }
    // The milliseconds since Start.
    int Elapsed() const { return static_cast<int>(GetTickCount() - start_); }
    void Cancel();
    // Cancels a job under way and waits for its thread.
    void Stop();
    // On kDone: waits for the thread to end. False when no job was under
    // way, true when the form is to hear that it is over.
    bool Finish();

private:
    static DWORD WINAPI Thread(void *self);

    HWND window_ = nullptr;
    form::TFormJob *job_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD start_ = 0;
};

} // namespace vostrel::win32

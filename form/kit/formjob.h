// Work a window hands to a thread of its own so that it goes on painting and
// answering keys meanwhile: reading a history, or a change of the ledger that
// waits for another program's lock. The form makes the job and reads its
// result; a front end only runs Run() on a thread (ui/qt/loadthread.h,
// ui/win32/u_loader.h) and tells the form, back on the window's thread, how
// long it has run and when it has ended.
#pragma once

namespace vostrel::form {

class TFormJob {
public:
    virtual ~TFormJob() = default;
    // On the worker thread; never throws.
    virtual void Run() = 0;
    // From any thread: Run returns soon after, its work undone where it can be.
    virtual void Cancel() = 0;
};

} // namespace vostrel::form

// Another program in the middle of a change: the lock beside a file held, as
// vostrel-cli holds it, until released.
#pragma once

#include <string>

namespace vostrel::test {

class THeldLock {
public:
    // Makes the file's folder when it is missing. A lock that cannot be
    // taken ends the test program: every test that holds one would
    // otherwise pass or fail for a reason it does not name.
    explicit THeldLock(const std::string &file);
    ~THeldLock() { Release(); }
    THeldLock(const THeldLock &) = delete;
    THeldLock &operator=(const THeldLock &) = delete;
    void Release();

private:
    int fd_ = -1;
};

} // namespace vostrel::test

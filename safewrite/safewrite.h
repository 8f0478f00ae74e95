// The one way every front end writes a file the user named: never destroy
// what is written over. Plain C++ with no toolkit, so the window programs and
// vostrel-cli share it.
#pragma once

#include <string>
#include <string_view>

namespace vostrel {

struct TWriteResult {
    enum class Status {
        Written,
        CannotCreate, // the target could not be opened or created
        ShortWrite,   // fewer bytes were stored than given (a full disk)
    };
    Status status = Status::Written;
    int systemError = 0; // errno (POSIX) or GetLastError() (Windows) behind a failure

    bool Ok() const { return status == Status::Written; }
};

// Writes exactly these bytes to path (UTF-8; converted to UTF-16 on Windows).
// A missing file, or a regular file with one link, is replaced only once the
// new bytes are complete and flushed, keeping the old file's mode; a symbolic
// link is followed and its final target replaced; a FIFO, device, socket or a
// file with several hard links is written in place; so is a writable file in a
// folder where no temporary file can be made. A file the user may not write is
// refused, never replaced by a rename.
TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes);

} // namespace vostrel

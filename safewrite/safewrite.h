// The one way every front end writes a file the user named: never destroy
// what is written over. Plain C++ with no toolkit, so the window programs and
// vostrel-cli share it.
#pragma once

#include <string>
#include <string_view>

#include "fileaccess.h"

namespace vostrel {

struct TWriteResult {
    enum class Status {
        Written,
        CannotCreate, // the target could not be opened or created
        ShortWrite,   // fewer bytes were stored than given (a full disk)
    };
    Status status = Status::Written;
    int systemError = 0; // errno (POSIX) or GetLastError() (Windows) behind a failure
    // What the writer found itself where the system's error alone would
    // mislead: a socket answers open() as a FIFO without a reader does, and a
    // missing folder as a missing file. None lets systemError say it.
    TFileFault fault = TFileFault::None;

    bool Ok() const { return status == Status::Written; }

    // The failure in the terms of the one table of reasons (FileFaultText).
    TFileError Error() const
    {
        if (Ok())
            return {};
        if (fault != TFileFault::None)
            return {fault, systemError};
        TFileError error = FileErrorOf(systemError);
        if (error.Ok()) // a failure the system gave no number for
            error.fault = status == Status::ShortWrite ? TFileFault::DiskFull : TFileFault::Other;
        return error;
    }
};

// What to do with a FIFO (on Windows, a named pipe) that nobody reads yet. A
// window refuses it at once: nothing the player can do in the window would
// bring a reader, and the window would hang. A command line waits, as the
// shell's > does, for the reader a script starts beside it.
enum class TAwaitReader { No, Yes };

// Writes exactly these bytes to path (UTF-8; converted to UTF-16 on Windows).
// A missing file, or a regular file with one link, is replaced only once the
// new bytes are complete and flushed, keeping the old file's mode; a symbolic
// link is followed and its final target replaced; a FIFO, device or a file
// with several hard links is written in place; so is a writable file in a
// folder where no temporary file can be made. A regular file written in place
// first has the room for the new bytes reserved, so that a full disk or a
// file-size limit refuses the write before a byte of the old file changes. A
// folder or a socket is refused before anything is opened or made beside it,
// and so is a file the user may not write, never replaced by a rename.
TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes, TAwaitReader await);
// The same without waiting for a reader.
TWriteResult WriteFileSafely(const std::string &path, std::string_view bytes);

// For a file the program keeps (the ledger, the draws, the conditions): the
// file is replaced whole or not at all, never written in place, since a kill
// halfway would leave it cut mid-line. Where the folder takes no new file or
// lets no file of ours take the old one's place, the write is refused with
// FolderRefuses; a FIFO, device or a file with several hard links is refused
// too. The old file stays byte for byte on every failure.
TWriteResult ReplaceFileWhole(const std::string &path, std::string_view bytes);

// A temporary file is named after the file it is to replace, so that one a
// killed write left behind is found and removed by the next write of that
// file: the start of every such name in the target's folder.
std::string TemporaryPrefix(std::string_view targetName);

} // namespace vostrel

// File access for vostrel-cli: streaming input of any size, a history held in
// memory once, output that replaces a file only once every byte is stored,
// and never onto a file the command reads. Every error text returned here is
// ready for the terminal and names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "messages.h"
#include "textfile.h"

namespace vostrel::cli {

// A kill-pair or banker text: given inline, or the name of a file ("-" for
// standard input) whose bytes are the text, in UTF-8 or GBK (see textfile.h).
struct TTextSource {
    enum class Kind { None, Inline, File };
    Kind kind = Kind::None;
    std::string value;

    bool IsFile() const { return kind == Kind::File; }
};

// A source that never ends (a FIFO, a device) is cut off here with an error
// rather than read forever.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 30;

// How messages name a path: "-" is standard input.
std::string DisplayName(const std::string &path);

// Hands the bytes of FILE ("-" for standard input) to feed, piece by piece,
// until the end or until feed returns false. Returns an error text, or an
// empty text on success.
std::string StreamFile(const std::string &path, const std::function<bool(std::string_view)> &feed);

// Reads all of FILE ("-" for standard input) into bytes; more than limit bytes
// is an error. A regular file's size is reserved before reading, so its bytes
// are held once rather than in a string that doubles as it grows.
std::string ReadWholeFile(const std::string &path, std::size_t limit, std::string &bytes);

// Refuses to write to output when it is the same regular file as one of the
// inputs, however the paths are spelt (links, "./"): writing would destroy
// what the command reads. "-" is standard input among the inputs; as the
// output it is standard output and never refused. Empty when writing is fine.
std::string RefuseOverwritingInputs(const std::string &output, const std::vector<std::string> &inputs);

// Writes bytes to path the way the window program saves: a file is replaced
// only once complete, while a device, FIFO or linked file is written in place
// and never swapped for a plain file; a FIFO waits for its reader, as the
// shell's > does. "-" writes to standard output. Returns an error text, or an
// empty text on success.
std::string WriteFileReplacing(const std::string &path, std::string_view bytes);

// Why a file could not be opened for reading, or written, in the words of the
// one table of reasons: error is errno, or GetLastError() on Windows.
std::string OpenFailureReason(const std::string &path, int error);
std::string WriteFailureReason(const std::string &path, int error);

// Writes all bytes to standard output; false on a write error.
bool WriteStdout(std::string_view bytes);

// Reads one text into its digest; a file is streamed, so its size is bounded
// only by time, never by memory.
//
// Whether a file is UTF-8 is known only at its end, and a file read from
// standard input cannot be read twice. So its bytes go two ways at once: as
// they are (GBK) into digest, and converted from UTF-8 into a second digest
// until a byte shows that they are no UTF-8; the end tells which to keep. A
// digest is a few flags, so this costs no memory that grows with the file,
// and the result is the typed text's for a file of any size, which deciding
// from a first part of the file would not give. While the conversion changes
// nothing (ASCII), both ways are one.
template <typename Digest> std::string LoadText(const TTextSource &source, Digest &digest)
{
    switch (source.kind) {
    case TTextSource::Kind::None:
        return {};
    case TTextSource::Kind::Inline:
        digest.Feed(ArgToAnsi(source.value));
        return {};
    case TTextSource::Kind::File: {
        Digest asUtf8;
        bool apart = false; // asUtf8 has been fed other bytes than digest
        TUtf8Pieces utf8;
        std::string error = StreamFile(source.value, [&](std::string_view chunk) {
            if (utf8.Possible()) {
                const std::string_view converted = utf8.Convert(chunk);
                const bool same = converted.data() == chunk.data() && converted.size() == chunk.size();
                if (!apart && !same) {
                    asUtf8 = digest;
                    apart = true;
                }
                if (apart)
                    asUtf8.Feed(converted);
            }
            digest.Feed(chunk);
            // Later bytes cannot change a flag of a complete digest, and two
            // complete digests are alike whichever is kept.
            return !(digest.Complete() && (!apart || !utf8.Possible() || asUtf8.Complete()));
        });
        if (error.empty() && apart && utf8.Finish())
            digest = asUtf8;
        return error;
    }
    }
    return {};
}

} // namespace vostrel::cli

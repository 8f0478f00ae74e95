// The texts of files (kill pairs, banker digits, the numbers of a results box)
// reach the engine as a typed text does: in GBK. A file that is UTF-8 from its
// first byte to its last is converted, as an argument from a UTF-8 terminal
// is, its byte-order mark dropped; any other is GBK already, as the window
// program saves its files, and is taken byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace vostrel::cli {

// A whole file's text in GBK.
std::string FileTextToAnsi(std::string_view bytes);

// The same for a text that comes piece by piece and is never held whole.
// Whether it is UTF-8 is known only at its end, so a reader keeps what it
// makes of the raw bytes (GBK) beside what it makes of Convert's pieces, and
// Finish names the one to keep.
class TUtf8Pieces {
public:
    // The GBK of what this piece adds to the text read as UTF-8: whole
    // characters only, one cut at the piece's end waiting for the next piece.
    // Empty once the text has shown that it is no UTF-8.
    std::string_view Convert(std::string_view piece);
    // Whether the text so far may still be UTF-8.
    bool Possible() const { return possible_; }
    // At the end of the text: whether all of it was UTF-8.
    bool Finish() const { return possible_ && held_.empty(); }

private:
    std::string held_; // the start of a character cut off, or of a byte-order mark
    std::string out_;
    bool possible_ = true;
    bool pastMark_ = false; // the place of a byte-order mark is behind
};

} // namespace vostrel::cli

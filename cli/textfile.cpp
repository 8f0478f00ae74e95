#include "textfile.h"

#include "ansicodec.h"
#include "utf8.h"

namespace vostrel::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How much of text is whole UTF-8 characters, the rest being the start of one
// that the next piece goes on with; npos for a byte that no UTF-8 holds there.
// What the converter would turn into "?" is no UTF-8 file's.
std::size_t WholeCharacters(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const TUtf8Char c = DecodeUtf8(text.substr(at));
        if (c.length == 0)
            return c.cut ? at : std::string_view::npos;
        at += c.length;
    }
    return at;
}

} // namespace

std::string FileTextToAnsi(std::string_view bytes)
{
    TUtf8Pieces utf8;
    std::string converted(utf8.Convert(bytes));
    return utf8.Finish() ? converted : std::string(bytes);
}

std::string_view TUtf8Pieces::Convert(std::string_view piece)
{
    if (!possible_)
        return {};
    std::string joined;
    if (!held_.empty()) {
        joined = held_;
        joined += piece;
        piece = joined;
        held_.clear();
    }
    if (!pastMark_) {
        if (piece.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, piece.size()) == piece) {
            held_.assign(piece);
            return {};
        }
        pastMark_ = true;
        if (piece.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            piece.remove_prefix(kByteOrderMark.size());
    }
    // Most pieces of most files: nothing to convert, nothing to copy.
    if (joined.empty() && IsAscii(piece))
        return piece;
    const std::size_t whole = WholeCharacters(piece);
    if (whole == std::string_view::npos) {
        possible_ = false;
        out_ = std::string();
        return {};
    }
    held_.assign(piece.substr(whole));
    out_ = Utf8ToAnsi(piece.substr(0, whole));
    return out_;
}

} // namespace vostrel::cli
